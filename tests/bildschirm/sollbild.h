// What the window must show, worked out from the game state alone, and the reading of the screen
// against it. Nothing here comes from the window's code: the layout is the form's, in pixels of
// the client area; the board, the balls, the shares and the labels follow the rules of the view;
// texts are rendered here with the window's font and compared by their ink.
#pragma once

#include "spiel.h"
#include "xsitzung.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace folvarix::bildschirm {

struct Rechteck {
    int x, y, breite, hoehe;
    int mitteX() const { return x + breite / 2; }
    int mitteY() const { return y + hoehe / 2; }
};

// A box of the 96-dpi layout at the test run's dpi: its two edges mapped apart.
inline Rechteck px(const Rechteck& r) {
    return {px(r.x), px(r.y), px(r.x + r.breite) - px(r.x), px(r.y + r.hoehe) - px(r.y)};
}

// The form's layout in client-area pixels at 96 dpi (the client area is 945 x 673 below the menu
// bar); at another dpi each place lies at px() of it.
namespace anordnung {
inline constexpr Rechteck PB1{193, 0, 752, 673};
inline constexpr Rechteck D3{32, 28, 121, 25};
inline constexpr Rechteck r4{96, 72, 49, 22};
inline constexpr Rechteck r5{96, 100, 49, 22};
inline constexpr Rechteck CB8{16, 144, 97, 17};
inline constexpr Rechteck CB9{16, 160, 130, 17};
inline constexpr Rechteck Memo2{8, 192, 177, 177};
inline constexpr Rechteck Image2{16, 408, 21, 155};
// The score row of player k, 1 to 6: label and bar.
constexpr Rechteck beschriftung(int k) {
    return {48, 415 + 27 * (k - 1), 30, 14};
}
constexpr Rechteck balken(int k) {
    return {88, 416 + 27 * (k - 1), 86, 12};
}
// The up and down buttons of a spin edit: the right 14 px, halves of its height.
constexpr Rechteck hoch(Rechteck s) {
    return {s.x + s.breite - 16, s.y + 2, 14, s.hoehe / 2 - 2};
}
constexpr Rechteck runter(Rechteck s) {
    return {s.x + s.breite - 16, s.y + s.hoehe / 2, 14, s.hoehe / 2 - 2};
}
// The menu item "Ende", in the menu bar above the client area.
inline constexpr int endeX = 15;
inline constexpr int endeY = -9;
} // namespace anordnung

// The pixel in the middle of cell (c, r) of a board of size n, in the layout's client-area pixels.
struct Punkt {
    int x, y;
};
Punkt zellmitte(int spalte, int zeile, int groesse);

// What the screen must show.
struct Anzeige {
    Feld feld{};
    int groesse = 15;
    int spieler = 1;
    std::array<int, 7> balken{}; // bar positions 1 to 6, 0 to 100
    // When not empty, the bars may show any one of these instead: a move that went on unseen
    // left them at whichever of its pictures it had reached.
    std::vector<std::array<int, 7>> balkenWahl;
    std::array<std::string, 7> beschriftung{}; // label texts 1 to 6
    int spielfeld = 15;                        // r4
    int spielerzahl = 4;                       // r5
    bool animation = false, computer = false;  // CB8, CB9
};

// What one drawing of a board shows in the score panel: the balls of each owner, the balls
// drawn, and the bar positions (none while no ball is drawn) and labels of players 1 to 6.
struct Spielstand {
    std::array<int, 9> kugeln{};
    int gesamt = 0;
    bool balkenGesetzt = false;
    std::array<int, 7> balken{};
    std::array<std::string, 7> beschriftung{};
};
Spielstand spielstand(const Feld& feld, int groesse);

// The parts of the picture, each compared on its own; a description per difference found.
enum Teil : unsigned {
    brett = 1,      // squares, outlines, balls, and the white around the board
    anzeiger = 2,   // the next-player disc
    balkenTeil = 4, // the six bars' fills
    beschriftungen = 8,
    legendenTeil = 16,
    drehfelder = 32, // the values the two spin edits show, and which of their buttons work
    kreuze = 64,     // the two check boxes
    alles = 127,
    // Not a part of the main window's picture, but read all the same.
    meldungstext = 128, // the text of a message box
};
std::vector<std::string> abweichungen(const Bild& bild, const Anzeige& soll,
                                      unsigned teile = alles);
// The parts the model predicts at the test run's dpi. At 96 all of them; scaled, those the
// program paints itself (the board, the disc, the legend): a toolkit draws its controls at a scale
// of its own making, a bar's groove eating into its fill, hinting changing a digit's ink, a check
// box's frame reaching into where its tick is read.
unsigned massstabsteile();

// Readings that the tests also use on their own.
// The fonts texts are shown in: the window's Verdana (or the sans-serif face that stands in) at
// 9 pt and 8 pt, and the desktop's own font, which message boxes take.
enum class Schrift { verdana9, verdana8, desktop };
// Whether the text shown in an area is `text` in that font, by its ink: dark on light, or light
// on a selection's colour.
bool zeigtText(const Bild& bild, const Rechteck& bereich, const std::string& text,
               Schrift schrift = Schrift::verdana9);
// The same for an item of a menu, in the desktop's font, dark on light: "&" marks the letter the
// menu underlines ("&Kopieren").
bool zeigtMenuetext(const Bild& bild, const Rechteck& bereich, const std::string& text);
// The control that shows the keyboard focus (a blue frame or indicator), if any: the rules text
// shows none, and neither does a control that took the focus by the mouse.
std::optional<int> fokusrahmen(const Bild& bild); // index into the Tab order: 1 CB8 ... 5 D3
// The same in the look of Windows' controls (Wine's theme): the button's blue frame, a spin edit's
// selected value or its caret, the dotted frame around a check box's text.
std::optional<int> windowsFokus(const Bild& bild);

// The ball colours by owner number, and the square fills.
inline constexpr std::array<std::uint32_t, 7> farben = {0x000080, 0xff0000, 0xff00ff, 0x008000,
                                                        0x800080, 0xffff00, 0x404040};
inline constexpr std::uint32_t aqua = 0x00ffff;
inline constexpr std::uint32_t weiss = 0xffffff;
inline constexpr std::uint32_t schwarz = 0x000000;

std::string hex(std::uint32_t farbe);

} // namespace folvarix::bildschirm
