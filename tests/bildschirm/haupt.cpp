// The main of the real-display tests: one display server for all of them (an X server, or with
// FOLVARIX_BILDSCHIRM_SERVER=wayland a headless sway, with =kwin a virtual KWin, with =wein the
// Windows program under Wine on an X server of its own), and an
// application object on an X server, with which the tests render the texts they expect.
#include "ksitzung.h"
#include "pruefstand.h"
#include "weinsitzung.h"
#include "wsitzung.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    using namespace folvarix::bildschirm;
    XServer x;
    // Rendered for an X server as the program's texts are there; on Wayland the program renders
    // them alike.
    qputenv("DISPLAY", x.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication anwendung(argc, argv);
    // KWin is reached over D-Bus, which needs the application object first.
    const char* art = std::getenv("FOLVARIX_BILDSCHIRM_SERVER");
    std::unique_ptr<Anzeigeserver> compositor;
    if (art != nullptr && std::strcmp(art, "wayland") == 0) {
        compositor = std::make_unique<WaylandServer>();
    } else if (art != nullptr && std::strcmp(art, "wein") == 0) {
        if (const char* anderes = std::getenv("FOLVARIX_PROGRAMM");
            (anderes == nullptr || *anderes == '\0') &&
            !std::filesystem::exists(FOLVARIX_WINDOWS_PROGRAMM)) {
            std::printf("skipped: no Windows program at %s (make windows builds it)\n",
                        FOLVARIX_WINDOWS_PROGRAMM);
            return 77;
        }
        compositor = std::make_unique<WeinServer>();
    } else if (art != nullptr && std::strcmp(art, "kwin") == 0) {
        try {
            compositor = std::make_unique<KWinServer>();
        } catch (const KWinOhneBilder& grund) {
            // ctest counts the status 77 as skipped (SKIP_RETURN_CODE).
            std::printf("skipped: %s\n", grund.what());
            return 77;
        }
    }
    testserverSetzen(compositor ? *compositor : static_cast<Anzeigeserver&>(x));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
