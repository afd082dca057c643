// Start-up: the application, its one window, and the event loop until that window closes.
#include "anwendung.h"
#include "anzeige.h"
#include "befehlszeile.h"
#include "umurvo.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // The game's own options need no display, and an option that is nobody's starts nothing.
    const folvarix::Befehlszeile zeile = folvarix::befehlszeileLesen(argc, argv);
    switch (zeile.art) {
    case folvarix::Befehlszeile::Art::Version:
    case folvarix::Befehlszeile::Art::Hilfe:
        std::fputs(zeile.text.c_str(), stdout);
        return 0;
    case folvarix::Befehlszeile::Art::Fehler:
        std::fputs(zeile.text.c_str(), stderr);
        return 2;
    case folvarix::Befehlszeile::Art::Spielen:
        break;
    }
    const folvarix::Anzeigepruefung anzeige(argc, argv); // kept until the end: see its destructor
    if (anzeige.fehler()) {
        std::fprintf(stderr, "%s\n", anzeige.fehler()->c_str());
        return 1;
    }
    folvarix::Anwendung::ohneSkalierung();
    folvarix::Anwendung anwendung(argc, argv);

    folvarix::Tnmurvo nmurvo;
    nmurvo.adjustSize();
    const QRect bildschirm = nmurvo.screen()->availableGeometry();
    nmurvo.move(bildschirm.center() - nmurvo.rect().center());
    nmurvo.show();
    // Without a window manager a shown window is not active by itself, and Escape needs it.
    nmurvo.activateWindow();

    anwendung.exec();
    // Qt 6.4's Wayland client can deadlock tearing down its connection to the compositor at exit
    // (its event thread waits in wl_display_read_events for the main thread, which waits for the
    // event thread), leaving a process without a window that never ends. The window is closed
    // and nothing is left to save, so on Wayland the game ends here, without that teardown.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
