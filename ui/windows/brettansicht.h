// The board view in GDI: the board's description painted into a device context.
#pragma once

#include "brettbild.h"

#include <windows.h>

namespace folvarix {

constexpr COLORREF gdifarbe(Farbe f) {
    return RGB(f.rot, f.gruen, f.blau);
}

// An off-screen picture of W x H px, all white at first, for one drawing: made with the device
// context it is meant for and released at the end of its scope, also when the drawing fails.
class Bild {
public:
    Bild(HDC vorbild, int breite, int hoehe);
    ~Bild();
    Bild(const Bild&) = delete;
    Bild& operator=(const Bild&) = delete;

    HDC dc() const { return dc_; }
    // Copies the whole picture onto `ziel` at (0, 0) in one piece.
    void kopieren(HDC ziel) const;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ altesBitmap_ = nullptr;
    int breite_, hoehe_;
};

// Paints board, balls and indicator onto the board area's picture, which is all white, at the
// scale and place `lage` gives; the indicator's text in `schrift`. Returns the score figures for
// the panel.
Punktestand brettmalen(HDC dc, const Brettlage& lage, const Feld& feld, int groesse, int spieler,
                       HFONT schrift);

// The colour legend at `massstab` on what is already there, its top-left corner at (links, oben):
// `ort` is the legend's place in the 96-dpi client area, from which its discs take their scaled
// places.
void legendeMalen(HDC dc, int links, int oben, Massstab massstab, Ursprung ort);

} // namespace folvarix
