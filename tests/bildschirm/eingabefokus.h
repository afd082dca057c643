// Which window of an X server holds the keyboard input focus.
#pragma once

#include "xsitzung.h"

#include <string>

namespace folvarix::bildschirm {

// The window that holds the input focus on the display, or 0 for none (or the pointer root).
XWindow eingabefokus(const std::string& display);

// Waits until the program's main window holds the input focus: a window shown by the program
// takes keys only from then on. False when the program ends first or `geduld` runs out.
bool warteAufFokus(const XServer& server, Programm& programm, Dauer geduld);

} // namespace folvarix::bildschirm
