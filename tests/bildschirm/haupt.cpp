// The main of the real-display tests: one display server for all of them (an X server, or with
// FOLVARIX_BILDSCHIRM_SERVER=wayland a Wayland compositor), and an application object on an X
// server, with which the tests render the texts they expect.
#include "pruefstand.h"
#include "wsitzung.h"

#include <QGuiApplication>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    using namespace folvarix::bildschirm;
    XServer x;
    const char* art = std::getenv("FOLVARIX_BILDSCHIRM_SERVER");
    std::unique_ptr<WaylandServer> wayland;
    if (art != nullptr && std::strcmp(art, "wayland") == 0) {
        wayland = std::make_unique<WaylandServer>();
        testserverSetzen(*wayland);
    } else {
        testserverSetzen(x);
    }
    // Rendered for an X server as the program's texts are there; on Wayland the program renders
    // them alike.
    qputenv("DISPLAY", x.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication anwendung(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
