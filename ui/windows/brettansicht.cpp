// Painting the board, the balls, the next-player indicator and the legend with GDI. Its shapes
// are aliased, and a box as GDI takes it excludes its right and bottom edge, as the description's
// boxes do.
#include "brettansicht.h"

#include "text.h"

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

// A filled ellipse in box k, moved by (dx, dy), its 1-px outline on the box's outermost pixels.
void ellipse(HDC dc, const Kasten& k, int dx = 0, int dy = 0) {
    Ellipse(dc, dx + k.links, dy + k.oben, dx + k.links + k.breite, dy + k.oben + k.hoehe);
}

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

Punktestand brettmalen(HDC dc, int breite, int hoehe, const Feld& feld, int groesse, int spieler,
                       HFONT schrift) {
    const Ursprung u = brettursprung(breite, hoehe, groesse);
    const Gewaehlt stift(dc, GetStockObject(BLACK_PEN));
    const Gewaehlt pinsel(dc, GetStockObject(DC_BRUSH));

    // Squares: 41 x 41 px each, sharing their 1-px black outlines.
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            const Ursprung ecke = zellecke(u, spalte, zeile);
            SetDCBrushColor(dc, gdifarbe(fuellung(feld[spalte][zeile], spieler)));
            Rectangle(dc, ecke.links, ecke.oben, ecke.links + zellabstand + 1,
                      ecke.oben + zellabstand + 1);
        }
    }

    // Balls: the glyph of each cell that shows any.
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            const Zellcode code = feld[spalte][zeile];
            const int eigner = besitzer(code);
            if (eigner < 0 || eigner >= static_cast<int>(farben.size())) {
                continue;
            }
            const Ursprung ecke = zellecke(u, spalte, zeile);
            SetDCBrushColor(dc, gdifarbe(farben[eigner]));
            for (const Kasten& kugel : glyphe(glyphenart(kugeln(code)))) {
                ellipse(dc, kugel, ecke.links, ecke.oben);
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
    TextOutW(dc, anzeigetextOrt.links, anzeigetextOrt.oben, anzeige.c_str(),
             static_cast<int>(anzeige.size()));
    SetDCBrushColor(dc, gdifarbe(farben[spieler]));
    ellipse(dc, anzeigescheibe);

    return punktestand(feld, groesse);
}

void legendeMalen(HDC dc, int links, int oben) {
    const Gewaehlt stift(dc, GetStockObject(DC_PEN));
    const Gewaehlt pinsel(dc, GetStockObject(DC_BRUSH));
    SetDCPenColor(dc, gdifarbe(legendenrand));
    for (const Legendenscheibe& scheibe : legende) {
        SetDCBrushColor(dc, gdifarbe(scheibe.farbe));
        ellipse(dc, scheibe.kasten, links, oben);
    }
}

} // namespace folvarix
