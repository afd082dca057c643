// The main of the real-display tests: one X server for all of them, and an application object on
// it, with which the tests render the texts they expect.
#include "pruefstand.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    folvarix::bildschirm::XServer x;
    folvarix::bildschirm::testserverSetzen(x);
    // Rendered for the same server as the program's texts, so with the same font settings.
    qputenv("DISPLAY", x.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication anwendung(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
