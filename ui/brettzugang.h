// The board for assistive technology: the board area as a table of its cells, each saying where it
// is, whose it is and how many balls it holds, and each taking a ball through its press action.
#pragma once

#include "spiel.h"

#include <QString>

namespace folvarix {

class Malflaeche;

// What a cell says: "Spalte 3, Zeile 4: Spieler 2, 2 Kugeln", or "Spalte 1, Zeile 1: leer".
QString zellentext(int spalte, int zeile, Zellcode code);
// The board's description: "nächster Spieler: Spieler 2".
QString naechsterSpieler(int spieler);
// The name of the cells' press action.
inline const char* const setzen = "Kugel setzen";

// Lets Qt build the board area's accessible interface; a second call changes nothing.
void brettzugangAnmelden();

// After a drawing: tells assistive technology what of the board changed since the last one (the
// cells it has asked for, the next player, the size). Worth calling only while
// QAccessible::isActive(); without a listener the drawing does no work for it.
void brettGezeichnet(Malflaeche& flaeche);

} // namespace folvarix
