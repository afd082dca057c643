// Start-up's check for a display: Qt aborts without one, with advice that does not fit.
#pragma once

#include <optional>
#include <string>

struct xcb_connection_t;

namespace folvarix {

// Made before the application object exists: whether a display can be reached for the window.
// A platform the user chose (QT_QPA_PLATFORM, -platform) is left to Qt, and so is a display that
// answers.
class Anzeigepruefung {
public:
    Anzeigepruefung(int argc, char** argv);
    // Closes the connection to the X server only now: were it the server's only client, the server
    // would reset when it closes, and Qt's own connection would wait for that (80 ms under Xvfb).
    ~Anzeigepruefung();
    Anzeigepruefung(const Anzeigepruefung&) = delete;
    Anzeigepruefung& operator=(const Anzeigepruefung&) = delete;

    // The one line to print when no display can be reached, or nothing.
    const std::optional<std::string>& fehler() const { return fehler_; }

private:
    bool xErreichbar(const std::string& name);

    xcb_connection_t* x_ = nullptr;
    std::optional<std::string> fehler_;
};

} // namespace folvarix
