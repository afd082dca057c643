// Painting the board, the balls, the next-player indicator and the legend with GDI, at the
// screen's scale. Its shapes are aliased, and a box as GDI takes it excludes its right and bottom
// edge, as the description's boxes do.
#include "brettansicht.h"

#include "text.h"

#include <algorithm>
#include <stdexcept>

namespace folvarix {

namespace {

// Puts a GDI object into a device context for one scope and the old one back at its end.
class Gewaehlt {
public:
    Gewaehlt(HDC dc, HGDIOBJ objekt) : dc_(dc), alt_(SelectObject(dc, objekt)) {}
    ~Gewaehlt() { SelectObject(dc_, alt_); }
    Gewaehlt(const Gewaehlt&) = delete;
    Gewaehlt& operator=(const Gewaehlt&) = delete;

private:
    HDC dc_;
    HGDIOBJ alt_;
};

// A filled ellipse in box k, the pen's outline on the box's outermost pixels.
void ellipse(HDC dc, const Kasten& k) {
    Ellipse(dc, k.links, k.oben, k.links + k.breite, k.oben + k.hoehe);
}

void fuellen(HDC dc, const Kasten& k, Farbe farbe) {
    SetDCBrushColor(dc, gdifarbe(farbe));
    const RECT r{k.links, k.oben, k.links + k.breite, k.oben + k.hoehe};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// A pen as thick as the scale makes one pixel, whose outline lies inside the shape's box: a
// thicker pen would reach out of it by half its width.
class Stift {
public:
    explicit Stift(int breite, Farbe farbe = schwarz)
        : stift_(CreatePen(breite > 1 ? PS_INSIDEFRAME : PS_SOLID, breite, gdifarbe(farbe))) {
        if (stift_ == nullptr) {
            throw std::runtime_error("Ein Stift zum Zeichnen kann nicht angelegt werden.");
        }
    }
    ~Stift() { DeleteObject(stift_); }
    Stift(const Stift&) = delete;
    Stift& operator=(const Stift&) = delete;
    HGDIOBJ objekt() const { return stift_; }

private:
    HPEN stift_;
};

} // namespace

Bild::Bild(HDC vorbild, int breite, int hoehe) : breite_(breite), hoehe_(hoehe) {
    dc_ = CreateCompatibleDC(vorbild);
    bitmap_ = dc_ != nullptr ? CreateCompatibleBitmap(vorbild, breite, hoehe) : nullptr;
    if (bitmap_ == nullptr) {
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
        throw std::runtime_error("Das Bild des Spielbretts kann nicht angelegt werden.");
    }
    altesBitmap_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, breite, hoehe, WHITENESS);
}

Bild::~Bild() {
    SelectObject(dc_, altesBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void Bild::kopieren(HDC ziel) const {
    if (!BitBlt(ziel, 0, 0, breite_, hoehe_, dc_, 0, 0, SRCCOPY)) {
        throw std::runtime_error("Das Bild des Spielbretts kann nicht gezeigt werden.");
    }
    GdiFlush();
}

Punktestand brettmalen(HDC dc, const Brettlage& lage, const Feld& feld, int groesse, int spieler,
                       HFONT schrift) {
    const Stift umriss(lage.strich());
    const Gewaehlt stift(dc, umriss.objekt());
    const Gewaehlt pinsel(dc, GetStockObject(DC_BRUSH));

    // Squares: their insides, then the outlines they share, which are as thick as the scale
    // makes one pixel (at 96 dpi: 41 x 41 px squares sharing 1-px outlines).
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            const Farbe farbe = fuellung(feld[spalte][zeile], spieler);
            if (farbe != weiss) {
                fuellen(dc, lage.inneres(spalte, zeile), farbe);
            }
        }
    }
    for (int k = 0; k <= groesse; ++k) {
        fuellen(dc, lage.senkrechteLinie(k), schwarz);
        fuellen(dc, lage.waagerechteLinie(k), schwarz);
    }

    // Balls: the glyph of each cell that shows any.
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            const Zellcode code = feld[spalte][zeile];
            const int eigner = besitzer(code);
            if (eigner < 0 || eigner >= static_cast<int>(farben.size())) {
                continue;
            }
            SetDCBrushColor(dc, gdifarbe(farben[eigner]));
            for (const Kasten& kugel : glyphe(glyphenart(kugeln(code)))) {
                ellipse(dc, lage.kugel(spalte, zeile, kugel));
            }
        }
    }

    // Indicator: fixed in the area's top-left corner, whatever the board size; black text
    // without background, like everything else drawn on the white area.
    const Gewaehlt text(dc, schrift);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, gdifarbe(schwarz));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const std::wstring anzeige = breit(anzeigetext);
    const Kasten textort = lage.imFeld({anzeigetextOrt.links, anzeigetextOrt.oben, 0, 0});
    TextOutW(dc, textort.links, textort.oben, anzeige.c_str(), static_cast<int>(anzeige.size()));
    SetDCBrushColor(dc, gdifarbe(farben[spieler]));
    ellipse(dc, lage.imFeld(anzeigescheibe));

    return punktestand(feld, groesse);
}

void legendeMalen(HDC dc, int links, int oben, Massstab massstab, Ursprung ort) {
    const Stift rand(std::max(1, massstab.px(1)), legendenrand);
    const Gewaehlt stift(dc, rand.objekt());
    const Gewaehlt pinsel(dc, GetStockObject(DC_BRUSH));
    for (const Legendenscheibe& scheibe : legende) {
        SetDCBrushColor(dc, gdifarbe(scheibe.farbe));
        const Kasten k = massstab.kasten(scheibe.kasten, ort.links, ort.oben);
        ellipse(dc, {links + k.links, oben + k.oben, k.breite, k.hoehe});
    }
}

} // namespace folvarix
