// The board for assistive technology: the board area as a table of its cells, each saying where it
// is, whose it is and how many balls it holds, and each taking a ball through its press action.
#pragma once

#include "spiel.h"

#include <QString>
#include <array>

namespace folvarix {

class Malflaeche;

// What a cell says: "Spalte 3, Zeile 4: Spieler 2, 2 Kugeln", or "Spalte 1, Zeile 1: leer".
QString zellentext(int spalte, int zeile, Zellcode code);
// The board's description: "nächster Spieler: Spieler 2".
QString naechsterSpieler(int spieler);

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
QString zugbericht(const Zugstand& vorher, const Spiel& nachher, int spalte, int zeile,
                   bool gemeldet);

// The name of the cells' press action.
inline const char* const setzen = "Kugel setzen";

// Lets Qt build the board area's accessible interface; a second call changes nothing.
void brettzugangAnmelden();

// After a drawing: tells assistive technology what of the board changed since the last one (the
// cells it has asked for, the next player, the size). Worth calling only while
// QAccessible::isActive(); without a listener the drawing does no work for it.
void brettGezeichnet(Malflaeche& flaeche);

} // namespace folvarix
