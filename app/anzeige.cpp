/*
 * Probes for a display by connecting to it and composes one error line when none answers. The
 * constructor does all the work: a platform named by the user ends it at once, then X is tried,
 * then Wayland, and fehler_ is set only when neither answers. A successful X probe leaves its
 * connection in x_ for the destructor, while the Wayland probe closes its socket straight away.
 */
#include "anzeige.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace folvarix {

namespace {

std::string umgebung(const char* name) {
    const char* wert = std::getenv(name);
    return wert != nullptr ? wert : "";
}

// The value of one of Qt's own options (-platform, -display); Qt takes them with two dashes too.
std::string qtOption(int argc, char** argv, std::string_view name) {
    std::string wert;
    // Stops one short of argc so that argv[i + 1] is an argument. The last match wins: "-display
    // :1 -display :2" gives ":2", and a trailing "-display" gives nothing.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--")) {
            arg.remove_prefix(1);
        }
        if (arg == name) {
            wert = argv[i + 1];
        }
    }
    return wert;
}

// A compositor listens on its socket; a socket left behind by one that is gone refuses.
bool waylandErreichbar(const std::string& name) {
    const std::string pfad =
        name.starts_with('/') ? name : umgebung("XDG_RUNTIME_DIR") + '/' + name;
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    // A path of exactly the array's size is refused too, because the copy below includes the
    // terminating null.
    if (pfad.size() >= sizeof adresse.sun_path) {
        return false;
    }
    std::memcpy(adresse.sun_path, pfad.c_str(), pfad.size() + 1);
    const int steckdose = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (steckdose < 0) {
        return false;
    }
    const bool erreichbar =
        connect(steckdose, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0;
    close(steckdose);
    return erreichbar;
}

} // namespace

Anzeigepruefung::Anzeigepruefung(int argc, char** argv) {
    if (!umgebung("QT_QPA_PLATFORM").empty() || !qtOption(argc, argv, "-platform").empty()) {
        return;
    }
    // -display outranks DISPLAY; warum keeps the source of the name for the error line.
    std::string x = qtOption(argc, argv, "-display");
    std::string warum = x.empty() ? "" : "-display " + x;
    if (x.empty()) {
        x = umgebung("DISPLAY");
        warum = x.empty() ? "" : "DISPLAY=" + x;
    }
    const std::string wayland = umgebung("WAYLAND_DISPLAY");
    if ((!x.empty() && xErreichbar(x)) || (!wayland.empty() && waylandErreichbar(wayland))) {
        return;
    }

    if (!wayland.empty()) {
        warum += (warum.empty() ? "WAYLAND_DISPLAY=" : " and WAYLAND_DISPLAY=") + wayland;
    }
    warum =
        warum.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : warum + " cannot be reached";
    const std::string programm = argc > 0 && argv[0][0] != '\0' ? argv[0] : "folvarix";
    fehler_ = "folvarix: the game needs a graphical display, but " + warum +
              "; to run it on a virtual screen: xvfb-run " + programm;
}

Anzeigepruefung::~Anzeigepruefung() {
    if (x_ != nullptr) {
        xcb_disconnect(x_);
    }
}

// A real connection, as Qt's xcb plugin makes it: remote displays and authentication count.
bool Anzeigepruefung::xErreichbar(const std::string& name) {
    x_ = xcb_connect(name.c_str(), nullptr);
    // xcb_connect returns an object even on failure, so the error state decides. A failed
    // connection must still be released, and x_ cleared so that the destructor does not release it
    // again.
    if (xcb_connection_has_error(x_) == 0) {
        return true;
    }
    xcb_disconnect(x_);
    x_ = nullptr;
    return false;
}

} // namespace folvarix
