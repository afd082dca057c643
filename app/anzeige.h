// Start-up's check for a display: Qt aborts without one, with advice that does not fit.
#pragma once

#include <optional>
#include <string>

namespace folvarix {

// Before the application object exists: the one line to print when no display can be reached
// for the window, or nothing. A platform the user chose (QT_QPA_PLATFORM, -platform) is left to
// Qt, and so is a display that answers.
std::optional<std::string> anzeigefehler(int argc, char** argv);

} // namespace folvarix
