// The glyphs' balls and the score panel's figures.
#include "brettbild.h"

#include <algorithm>
#include <cmath>

namespace folvarix {

namespace {

constexpr std::array<Kasten, 1> eineKugel = {{{10, 10, 21, 21}}};
constexpr std::array<Kasten, 2> zweiKugeln = {{{4, 4, 21, 21}, {16, 16, 21, 21}}};
// The lower-left ball is 19 px wide, not 21.
constexpr std::array<Kasten, 3> dreiKugeln = {{{10, 3, 21, 21}, {3, 17, 19, 21}, {17, 17, 21, 21}}};

} // namespace

std::span<const Kasten> glyphe(int art) {
    switch (art) {
    case 1:
        return eineKugel;
    case 2:
        return zweiKugeln;
    case 3:
        return dreiKugeln;
    default:
        return {};
    }
}

Punktestand punktestand(const Feld& feld, int groesse) {
    Punktestand stand;
    const int n = std::clamp(groesse, 0, feldmass - 1); // never past the board's arrays
    // Every ball counts for its owner, but a glyph shows at most three.
    for (int spalte = 1; spalte <= n; ++spalte) {
        for (int zeile = 1; zeile <= n; ++zeile) {
            const Zellcode code = feld[spalte][zeile];
            const int eigner = besitzer(code);
            if (eigner < 0 || eigner >= static_cast<int>(stand.kugeln.size())) {
                continue;
            }
            stand.kugeln[eigner] += kugeln(code);
            if (eigner < static_cast<int>(farben.size())) {
                stand.gesamt += glyphenart(kugeln(code));
            }
        }
    }
    // Each player's share of the balls shown, an exact half going to the even integer.
    if (stand.gesamt > 0) {
        std::array<int, 7> balken{};
        for (int k = 1; k <= meisteSpieler; ++k) {
            balken[k] = static_cast<int>(std::lrint(stand.kugeln[k] * 100.0 / stand.gesamt));
        }
        stand.balken = balken;
    }
    for (int k = 1; k <= meisteSpieler; ++k) {
        stand.beschriftung[k] = stand.kugeln[k] > 0 ? std::to_string(stand.kugeln[k]) : "---";
    }
    return stand;
}

} // namespace folvarix
