// The game's own command line: --version and --help, read before a display is looked for; every
// other option must be one of Qt's, which the application object takes.
#pragma once

#include <string>

namespace folvarix {

struct Befehlszeile {
    enum class Art {
        Spielen, // start the game; Qt's options are left in argv for Qt
        Version, // print `text` on standard output, status 0
        Hilfe,   // print `text` on standard output, status 0
        Fehler,  // print `text` (one line) on standard error, status 2
    };
    Art art = Art::Spielen;
    std::string text;
};

// argv[0] is the program's name as called, which the help and the errors show.
Befehlszeile befehlszeileLesen(int argc, const char* const* argv);

} // namespace folvarix
