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

Brettlage::Brettlage(Massstab massstab, const Kasten& flaeche, int groesse)
    : massstab_(massstab), flaeche_(flaeche),
      ursprung_(brettursprung(flaeche.breite, flaeche.hoehe, groesse)), groesse_(groesse) {}

// An outline runs the board's full side, from the first outline's first pixel to the last one's
// last. Below 96 dpi a pixel's place can share its screen pixel with the next place, and the
// outline would vanish: it keeps that one pixel, taken from the inside of the cell after it.
Kasten Brettlage::senkrechteLinie(int k) const {
    Kasten linie =
        imFeld({ursprung_.links + zellabstand * k, ursprung_.oben, 1, zellabstand * groesse_ + 1});
    linie.breite = std::max(linie.breite, 1);
    return linie;
}

Kasten Brettlage::waagerechteLinie(int k) const {
    Kasten linie =
        imFeld({ursprung_.links, ursprung_.oben + zellabstand * k, zellabstand * groesse_ + 1, 1});
    linie.hoehe = std::max(linie.hoehe, 1);
    return linie;
}

// Between the outlines as they are drawn, so that squares and outlines tile the board at any scale.
Kasten Brettlage::inneres(int spalte, int zeile) const {
    const Kasten links = senkrechteLinie(spalte - 1), rechts = senkrechteLinie(spalte);
    const Kasten oben = waagerechteLinie(zeile - 1), unten = waagerechteLinie(zeile);
    const int x = links.links + links.breite, y = oben.oben + oben.hoehe;
    return {x, y, rechts.links - x, unten.oben - y};
}

Kasten Brettlage::kugel(int spalte, int zeile, const Kasten& k) const {
    const Ursprung ecke = zellecke(ursprung_, spalte, zeile);
    return imFeld({ecke.links + k.links, ecke.oben + k.oben, k.breite, k.hoehe});
}

Kasten Brettlage::imFeld(const Kasten& k) const {
    return massstab_.kasten(k, flaeche_.links, flaeche_.oben);
}

Spiel::Zelle Brettlage::feldbestimmen(int x, int y) const {
    // The 96-dpi place of the pixel, and from there as at 96 dpi.
    const auto zurueck = [&](long long p, int bezug) {
        return massstab_.zurueck(p + massstab_.px(bezug)) - bezug;
    };
    const auto index = [](long long p, long long anfang) {
        return static_cast<int>((p - anfang + zellabstand) / zellabstand);
    };
    return {index(zurueck(x, flaeche_.links), ursprung_.links),
            index(zurueck(y, flaeche_.oben), ursprung_.oben)};
}

int Brettlage::strich() const {
    return std::max(1, massstab_.px(1));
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
