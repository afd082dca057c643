/*
 * Sorts the arguments into one outcome: play, print a text, or report an error. The words are
 * judged from left to right, and the first that asks for the version or help, or is not accepted,
 * ends the reading. Qt's options are only recognised and stepped over, with argv left unchanged.
 * The three tables differ in how a value is attached, which decides how far the loop advances.
 */
#include "befehlszeile.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace folvarix {

namespace {

// Qt's options that take a value as the next argument (QGuiApplication, QApplication, xcb).
constexpr std::array<std::string_view, 15> mitWert{"-platform",      "-platformpluginpath",
                                                   "-platformtheme", "-plugin",
                                                   "-display",       "-qwindowgeometry",
                                                   "-geometry",      "-qwindowtitle",
                                                   "-title",         "-qwindowicon",
                                                   "-icon",          "-name",
                                                   "-session",       "-style",
                                                   "-stylesheet"};
// Qt's options that stand alone.
constexpr std::array<std::string_view, 5> ohneWert{"-reverse", "-widgetcount", "-sync", "-nograb",
                                                   "-dograb"};
// Qt's options written as -name=value.
constexpr std::array<std::string_view, 3> mitGleich{"-style=", "-stylesheet=", "-qmljsdebugger="};

template <std::size_t N>
bool enthalten(const std::array<std::string_view, N>& liste, std::string_view wort) {
    return std::find(liste.begin(), liste.end(), wort) != liste.end();
}

std::string hilfe(const std::string& programm) {
    return "Usage: " + programm +
           " [--help | --version] [Qt options]\n"
           "Folvarix, a board game of chain reactions for two to six players who share one\n"
           "screen and mouse; the computer can play for players 2 to 6.\n"
           "\n"
           "  --help       print this help and end\n"
           "  --version    print the version and end\n"
           "\n"
           "Qt's own options are passed on to Qt, among them -platform NAME, -display DISPLAY,\n"
           "-style STYLE, -geometry WxH+X+Y and -reverse.\n"
           "The manual: man folvarix (in German: man -L de folvarix).\n";
}

} // namespace

Befehlszeile befehlszeileLesen(int argc, const char* const* argv) {
    // argc is tested first, since argv[0] is null when argc is 0; an empty name also falls back to
    // "folvarix".
    const std::string programm = argc > 0 && argv[0][0] != '\0' ? argv[0] : "folvarix";
    for (int i = 1; i < argc; ++i) {
        // A shortened view for the comparisons; argv[i] keeps the word as typed, and the error
        // quotes that.
        std::string_view wort = argv[i];
        // Qt takes its options with two dashes too, and so does the game.
        if (wort.starts_with("--") && wort.size() > 2) {
            wort.remove_prefix(1);
        }
        // Order counts: "--version --bad" prints the version, "--bad --version" is an error.
        if (wort == "-version") {
            return {Befehlszeile::Art::Version, "folvarix " FOLVARIX_VERSION "\n"};
        }
        if (wort == "-help" || wort == "-h") {
            return {Befehlszeile::Art::Hilfe, hilfe(programm)};
        }
        // The value is skipped unread, so "-title --help" does not ask for help. As the last
        // argument the option has no value and falls through to the error below.
        if (enthalten(mitWert, wort) && i + 1 < argc) {
            ++i;
            continue;
        }
        // The second test compares beginnings only, so "-style=" with nothing after it passes as
        // well.
        if (enthalten(ohneWert, wort) ||
            std::any_of(mitGleich.begin(), mitGleich.end(),
                        [&](std::string_view o) { return wort.starts_with(o); })) {
            continue;
        }
        // A word from mitWert gets this far only when it is the last argument.
        const char* was = !wort.starts_with('-')     ? "unexpected argument"
                          : enthalten(mitWert, wort) ? "no value for the option"
                                                     : "unknown option";
        return {Befehlszeile::Art::Fehler, std::string("folvarix: ") + was + " '" + argv[i] +
                                               "'; " + programm + " --help lists the options\n"};
    }
    return {};
}

} // namespace folvarix
