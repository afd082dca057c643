// The main window's form, the same in every window system: its controls' places in pixels of the
// client area (the layout is fixed and never scaled), the texts it shows, and the names a screen
// reader gives what shows no text of its own.
#pragma once

#include "brettbild.h"

#include <array>
#include <string>

namespace folvarix::formular {

inline constexpr const char* titel = "Folvarix";
inline constexpr int breite = 945; // the client area, below the menu bar
inline constexpr int hoehe = 673;

// Each control's box relative to its parent, as the window nests them: the left panel murvo and
// the board's panel P7 fill P5, the client area; the score panel Panel15 lies in murvo.
inline constexpr Kasten P5{0, 0, 945, 673};
inline constexpr Kasten murvo{0, 0, 193, 673};
inline constexpr Kasten D3{32, 28, 121, 25};
inline constexpr Kasten L1{32, 76, 53, 14};
inline constexpr Kasten r4{96, 72, 49, 22};
inline constexpr Kasten L0{40, 104, 43, 14};
inline constexpr Kasten r5{96, 100, 49, 22};
inline constexpr Kasten CB8{16, 144, 97, 17};
inline constexpr Kasten CB9{16, 160, 130, 17};
inline constexpr Kasten Memo2{8, 192, 177, 177};
inline constexpr Kasten Panel15{8, 384, 177, 185};
inline constexpr Kasten Panel16{0, 0, 177, 17};
inline constexpr Kasten Image2{8, 24, legendeBreite, legendeHoehe};
inline constexpr Kasten P7{193, 0, 752, 673};
inline constexpr Kasten PB1{0, 0, 752, 673};

// The score row of player k, 1 to 6, in Panel15: rows are 27 px apart. The label is sized to its
// text; this is its place and its size while empty.
constexpr Kasten beschriftung(int k) {
    return {40, 31 + 27 * (k - 1), 4, 14};
}
constexpr Kasten balken(int k) {
    return {80, 32 + 27 * (k - 1), 86, 12};
}

// Colours of the panels: the client area and the board's panel white, the left side light grey;
// the score panel's heading navy.
inline constexpr Farbe hellgrau{240, 240, 240};
inline constexpr Farbe navy{0, 0, 128};

// Texts, UTF-8. The heading's two blanks indent it.
inline constexpr const char* neuesSpiel = "Neues Spiel";
inline constexpr const char* spielfeld = "Spielfeld";
inline constexpr const char* spieler = "Spieler";
inline constexpr const char* animation = "Animation";
inline constexpr const char* computergegner = "Computergegner";
inline constexpr const char* spielstand = "  Spielstand";
inline constexpr const char* ende = "Ende";
inline constexpr int startSpielerzahl = 4; // r5 at start; r4 starts at groessteGroesse

// The rules text, one line per item; a line wider than the box wraps at word boundaries.
inline constexpr std::array<const char*, 13> regeln = {
    "Abwechselnd ist auf ein ",
    "eigenes oder leeres Feld eine ",
    "Kugel zu platzieren.",
    "Befinden sich 4 Kugeln (in ",
    "Randfeldern 3, in Eckfeldern ",
    "2) in einem Feld, werden ",
    "diese auf die Nachbarfelder ",
    "verteilt und dieses Feld von ",
    "aktuellen Spieler ",
    "eingenommen.",
    "Ziel ist es, alle Felder ",
    "einzunehmen bzw. ",
    "gegnerische zu löschen!",
};

// Names for assistive technology, where a control shows no text that names it.
inline constexpr const char* regelnName = "Spielregeln";
inline constexpr const char* legendeName = "Farblegende";
inline constexpr const char* brettName = "Spielbrett";
inline constexpr const char* spielstandName = "Spielstand"; // the heading, without its indent
// The name of player k's score bar.
inline std::string spielername(int k) {
    return "Spieler " + std::to_string(k);
}
// The colours of the legend's discs, top to bottom, in words.
inline constexpr std::array<const char*, 6> scheibenfarben = {"rot",  "fuchsia", "grün",
                                                              "lila", "gelb",    "dunkelgrau"};

} // namespace folvarix::formular
