// Start-up: the application, its one window, and the event loop until that window closes.
#include "anwendung.h"
#include "anzeige.h"
#include "umurvo.h"

#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    if (const auto fehler = folvarix::anzeigefehler(argc, argv)) {
        std::fprintf(stderr, "%s\n", fehler->c_str());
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
    return 0;
}
