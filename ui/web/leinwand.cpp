#include "leinwand.h"

#include "formular.h"

#include <algorithm>
#include <stdexcept>

namespace folvarix {

namespace {

constexpr int kanaele = 4;

// Whether the centre of pixel (x, y) lies in the ellipse of centre (mx, my) and radii (rx, ry).
bool imOval(int x, int y, double mx, double my, double rx, double ry) {
    if (rx <= 0 || ry <= 0) {
        return false;
    }
    const double dx = (x + 0.5 - mx) / rx;
    const double dy = (y + 0.5 - my) / ry;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace

Leinwand::Leinwand(int breite, int hoehe, bool durchsichtig) : breite_(breite), hoehe_(hoehe) {
    if (breite <= 0 || hoehe <= 0) {
        throw std::invalid_argument("Ein Bild braucht eine Breite und eine Höhe.");
    }
    const std::uint8_t grund = durchsichtig ? 0 : 255;
    pixel_.assign(static_cast<std::size_t>(breite) * hoehe * kanaele, grund);
}

Farbe Leinwand::farbe(int x, int y) const {
    const std::uint8_t* p = &pixel_.at((static_cast<std::size_t>(y) * breite_ + x) * kanaele);
    return {p[0], p[1], p[2]};
}

bool Leinwand::deckend(int x, int y) const {
    return pixel_.at((static_cast<std::size_t>(y) * breite_ + x) * kanaele + 3) == 255;
}

void Leinwand::setzen(int x, int y, Farbe farbe) {
    std::uint8_t* p = &pixel_[(static_cast<std::size_t>(y) * breite_ + x) * kanaele];
    p[0] = farbe.rot;
    p[1] = farbe.gruen;
    p[2] = farbe.blau;
    p[3] = 255;
}

void Leinwand::fuellen(const Kasten& k, Farbe farbe) {
    // Widened: a box far outside must not overflow on its way to the picture's edge.
    const auto klemmen = [](long long v, int grenze) {
        return static_cast<int>(std::clamp<long long>(v, 0, grenze));
    };
    const int x0 = klemmen(k.links, breite_), x1 = klemmen(1LL * k.links + k.breite, breite_);
    const int y0 = klemmen(k.oben, hoehe_), y1 = klemmen(1LL * k.oben + k.hoehe, hoehe_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            setzen(x, y, farbe);
        }
    }
}

// A pixel belongs to the ellipse when its centre does; the outline is what lies outside the
// ellipse shrunk by the stroke on every side.
void Leinwand::ellipse(const Kasten& k, Farbe fuellung, Farbe rand, int strich) {
    const double rx = k.breite / 2.0, ry = k.hoehe / 2.0;
    const double mx = k.links + rx, my = k.oben + ry;
    const int x0 = std::max(k.links, 0),
              x1 = std::min<long long>(1LL * k.links + k.breite, breite_);
    const int y0 = std::max(k.oben, 0), y1 = std::min<long long>(1LL * k.oben + k.hoehe, hoehe_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (imOval(x, y, mx, my, rx, ry)) {
                setzen(x, y, imOval(x, y, mx, my, rx - strich, ry - strich) ? fuellung : rand);
            }
        }
    }
}

Punktestand brettmalen(Leinwand& bild, const Brettlage& lage, const Feld& feld, int groesse,
                       int spieler) {
    const int n = std::clamp(groesse, 0, feldmass - 1); // never past the board's arrays
    // Squares: their insides, then the outlines they share.
    for (int spalte = 1; spalte <= n; ++spalte) {
        for (int zeile = 1; zeile <= n; ++zeile) {
            bild.fuellen(lage.inneres(spalte, zeile), fuellung(feld[spalte][zeile], spieler));
        }
    }
    for (int k = 0; k <= n; ++k) {
        bild.fuellen(lage.senkrechteLinie(k), schwarz);
        bild.fuellen(lage.waagerechteLinie(k), schwarz);
    }

    // Balls: the glyph of each cell that shows any, a later ball over an earlier one.
    for (int spalte = 1; spalte <= n; ++spalte) {
        for (int zeile = 1; zeile <= n; ++zeile) {
            const Zellcode code = feld[spalte][zeile];
            const int eigner = besitzer(code);
            if (eigner < 0 || eigner >= static_cast<int>(farben.size())) {
                continue;
            }
            for (const Kasten& kugel : glyphe(glyphenart(kugeln(code)))) {
                bild.ellipse(lage.kugel(spalte, zeile, kugel), farben[eigner], schwarz,
                             lage.strich());
            }
        }
    }

    const int farbe = std::clamp(spieler, 0, static_cast<int>(farben.size()) - 1);
    bild.ellipse(lage.imFeld(anzeigescheibe), farben[farbe], schwarz, lage.strich());
    return punktestand(feld, groesse);
}

void legendeMalen(Leinwand& bild, Massstab massstab, Ursprung ort) {
    const int strich = std::max(1, massstab.px(1));
    for (const Legendenscheibe& scheibe : legende) {
        bild.ellipse(massstab.kasten(scheibe.kasten, ort.links, ort.oben), scheibe.farbe,
                     legendenrand, strich);
    }
}

Kasten brettflaeche() {
    namespace f = formular;
    return {f::P7.links + f::PB1.links, f::P7.oben + f::PB1.oben, f::PB1.breite, f::PB1.hoehe};
}

Kasten legendenflaeche() {
    namespace f = formular;
    return {f::murvo.links + f::Panel15.links + f::Image2.links,
            f::murvo.oben + f::Panel15.oben + f::Image2.oben, f::Image2.breite, f::Image2.hoehe};
}

} // namespace folvarix
