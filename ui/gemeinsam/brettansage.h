// What assistive technology is told of the board, the same in every window: what a cell says, who
// moves next, and what a move did. Plain UTF-8 text; each window hands it on in its own way.
#pragma once

#include "spiel.h"

#include <array>
#include <string>

namespace folvarix {

// What a cell says: "Spalte 3, Zeile 4: Spieler 2, 2 Kugeln", or "Spalte 1, Zeile 1: leer".
std::string zellentext(int spalte, int zeile, Zellcode code);
// The board's description: "nächster Spieler: Spieler 2".
std::string naechsterSpieler(int spieler);

// What a move is told against: the board, who was in the game, and the moves made, before it.
struct Zugstand {
    Feld feld{};
    std::array<bool, meisteSpieler + 1> aktiv{};
    int zuege = 0;
};
Zugstand zugstand(const Spiel& spiel);
// What a screen reader hears after a move on (spalte, zeile), the computer's moves that followed
// it included: the cell and what it holds now, the computer's moves, how many other cells changed,
// who dropped out, and who moves next ("Spalte 1, Zeile 1: leer. 2 weitere Felder geändert.
// nächster Spieler: Spieler 2"). Nothing for a refused press. A win is always said by a message
// box; when one was shown (`gemeldet`), the next player is not said.
std::string zugbericht(const Zugstand& vorher, const Spiel& nachher, int spalte, int zeile,
                       bool gemeldet);

// The name of the cells' press action.
inline const char* const setzen = "Kugel setzen";

} // namespace folvarix
