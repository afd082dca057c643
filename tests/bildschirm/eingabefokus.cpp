// The input focus, asked of the X server on a connection of its own.
#include "eingabefokus.h"

#include <X11/Xlib.h>
#include <stdexcept>

namespace folvarix::bildschirm {

XWindow eingabefokus(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        throw std::runtime_error("cannot open display " + display);
    }
    Window fokus = 0;
    int art = 0;
    XGetInputFocus(x, &fokus, &art);
    XCloseDisplay(x);
    return fokus == PointerRoot ? 0 : fokus;
}

bool warteAufFokus(const XServer& server, Programm& programm, Dauer geduld) {
    const XWindow haupt = programm.hauptfenster().id;
    return warteBis([&] { return !programm.laeuft() || eingabefokus(server.display()) == haupt; },
                    geduld, 10ms) &&
           programm.laeuft();
}

} // namespace folvarix::bildschirm
