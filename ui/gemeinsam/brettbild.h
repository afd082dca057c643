// What the board area shows, described without any toolkit: the board's place and the way from a
// pixel to a cell and back, the glyphs' balls, the colours, the indicator, the colour legend, and
// the figures of the score panel. Each window paints it with its own drawing facility.
#pragma once

#include "massstab.h"
#include "spiel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace folvarix {

struct Farbe {
    std::uint8_t rot, gruen, blau;
    bool operator==(const Farbe&) const = default;
};

// Ball colours by owner number 0 to 6; the indicator disc takes the colour of the player to move.
inline constexpr std::array<Farbe, 7> farben = {{
    {0, 0, 128},   // navy: never shown, a cell without owner holds no balls
    {255, 0, 0},   // red
    {255, 0, 255}, // fuchsia
    {0, 128, 0},   // green
    {128, 0, 128}, // purple
    {255, 255, 0}, // yellow
    {64, 64, 64},  // dark grey
}};
inline constexpr Farbe weiss{255, 255, 255};
inline constexpr Farbe schwarz{0, 0, 0}; // every outline, 1 px
inline constexpr Farbe aqua{0, 255, 255};

constexpr int zellabstand = 40; // cell pitch; a square is 41 x 41 px, sharing its outline

struct Ursprung {
    int links;
    int oben;
};

// Top-left pixel of the board, centred in a W x H area; drawing and hit-testing share it.
constexpr Ursprung brettursprung(int breite, int hoehe, int groesse) {
    // Integer division discards the fraction toward zero, so negative margins stay symmetric.
    return {(breite - zellabstand * groesse) / 2, (hoehe - zellabstand * groesse) / 2};
}

// The top-left pixel of the square of cell (spalte, zeile) on a board whose origin is u: the way
// back from a cell to pixels. A square is zellabstand + 1 px on each side, outline included.
constexpr Ursprung zellecke(Ursprung u, int spalte, int zeile) {
    return {u.links + zellabstand * (spalte - 1), u.oben + zellabstand * (zeile - 1)};
}

// The cell under pixel (x, y) of a W x H board area; may lie off the board (0, negative, N + 1).
constexpr Spiel::Zelle feldbestimmen(int x, int y, int breite, int hoehe, int groesse) {
    const Ursprung u = brettursprung(breite, hoehe, groesse);
    // Widened so that no pixel position, however far out, overflows.
    const auto index = [](long long p, long long anfang) {
        return static_cast<int>((p - anfang + zellabstand) / zellabstand);
    };
    return {index(x, u.links), index(y, u.oben)};
}

// The board of a board area on a screen of any scale: the 96-dpi board, centred in the area's
// 96-dpi box `flaeche` (in client-area pixels), with every place through the scale's rounding
// rule. Places are in the scaled area's own pixels. At 96 dpi it is the board above, pixel for
// pixel.
class Brettlage {
public:
    Brettlage(Massstab massstab, const Kasten& flaeche, int groesse);

    // The outline left of column k + 1 (k from 0 to groesse), and the one above row k + 1, each
    // as thick as the scale makes one pixel, never less than one, and as long as the board's side.
    Kasten senkrechteLinie(int k) const;
    Kasten waagerechteLinie(int k) const;
    // The inside of the square of cell (spalte, zeile), within its outline.
    Kasten inneres(int spalte, int zeile) const;
    // A ball of a glyph, its box given relative to the square's top-left pixel at 96 dpi.
    Kasten kugel(int spalte, int zeile, const Kasten& kugel) const;
    // Any box of the board area at 96 dpi (the indicator's text and disc).
    Kasten imFeld(const Kasten& k) const;
    // The cell whose square holds pixel (x, y) of the area; may lie off the board, as at 96 dpi.
    Spiel::Zelle feldbestimmen(int x, int y) const;
    // The thickness of a 1-px outline: at least one pixel.
    int strich() const;

private:
    Massstab massstab_;
    Kasten flaeche_;
    Ursprung ursprung_; // at 96 dpi
    int groesse_;
};

// The fill of a cell's square: aqua for the cells of the player to move, white for all others.
constexpr Farbe fuellung(Zellcode code, int spieler) {
    return besitzer(code) == spieler ? aqua : weiss;
}

// How many balls the glyph of a cell shows: one, two or three; none for 0 or 7 to 9 balls.
constexpr int glyphenart(int anzahl) {
    if (anzahl >= 1 && anzahl <= 6) {
        return anzahl < 3 ? anzahl : 3;
    }
    return 0;
}

// The balls of the glyph that shows `art` balls (0 to 3; none for any other value), as ellipse
// boxes relative to the square's top-left pixel, in the order they are drawn: a later ball covers
// its overlap with an earlier one. All of them lie inside the square's outline.
std::span<const Kasten> glyphe(int art);

// The indicator, at fixed places of the board area whatever the board's size: the text in Verdana
// at 10 points with its cell box's top-left corner at anzeigetextOrt, and the disc.
inline constexpr const char* anzeigetext = "nächster Spieler"; // UTF-8
inline constexpr Ursprung anzeigetextOrt{42, 8};
inline constexpr int anzeigeSchriftpunkte = 10;
inline constexpr Kasten anzeigescheibe{160, 6, 18, 18};

// The colour legend beside the score rows: six discs with near-black outlines, one per player,
// on a transparent picture of 21 x 155 px. Its colours are close to, not equal to, the balls'.
inline constexpr int legendeBreite = 21;
inline constexpr int legendeHoehe = 155;
inline constexpr Farbe legendenrand{4, 4, 4};
struct Legendenscheibe {
    Kasten kasten;
    Farbe farbe;
};
inline constexpr std::array<Legendenscheibe, 6> legende = {{
    {{0, 0, 21, 21}, {252, 4, 4}},
    {{0, 27, 21, 21}, {252, 4, 252}},
    {{0, 54, 21, 21}, {0, 128, 0}},
    {{0, 81, 21, 21}, {128, 0, 128}},
    {{0, 108, 21, 21}, {252, 252, 4}},
    {{0, 134, 21, 21}, {68, 68, 68}},
}};

// What one drawing counts: the balls of every owner, the balls it shows, and what the score panel
// shows for players 1 to 6.
struct Punktestand {
    std::array<int, 9> kugeln{};              // by owner number 0 to 8
    int gesamt = 0;                           // balls drawn: 1, 2 or 3 per cell
    std::optional<std::array<int, 7>> balken; // bar positions 1 to 6; none while gesamt is 0
    std::array<std::string, 7> beschriftung;  // label texts 1 to 6
};

// The figures of the board as it stands. A bar's position may pass 100: a cell of 4 to 6 balls
// counts fully but shows three.
Punktestand punktestand(const Feld& feld, int groesse);

} // namespace folvarix
