// Start-up: the application, its one window, and the event loop until that window closes.
#include "anwendung.h"
#include "umurvo.h"

#include <QScreen>

int main(int argc, char** argv) {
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
