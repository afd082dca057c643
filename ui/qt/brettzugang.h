// The board for assistive technology: the board area as a table of its cells, each saying where it
// is, whose it is and how many balls it holds, and each taking a ball through its press action.
// What the cells and a move say comes from brettansage, the same in the Windows program.
#pragma once

#include "brettansage.h"

namespace folvarix {

class Malflaeche;

// Lets Qt build the board area's accessible interface; a second call changes nothing.
void brettzugangAnmelden();

// After a drawing: tells assistive technology what of the board changed since the last one (the
// cells it has asked for, the next player, the size). Worth calling only while
// QAccessible::isActive(); without a listener the drawing does no work for it.
void brettGezeichnet(Malflaeche& flaeche);

} // namespace folvarix
