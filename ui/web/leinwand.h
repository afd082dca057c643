// A picture in memory, four bytes a pixel (red, green, blue, alpha) row by row, the way a browser's
// canvas takes it; and the board and the legend painted into it from the shared description, with
// aliased shapes as the other windows paint them.
#pragma once

#include "brettbild.h"

#include <cstdint>
#include <vector>

namespace folvarix {

class Leinwand {
public:
    // A white, opaque picture; `durchsichtig` makes it transparent instead.
    Leinwand(int breite, int hoehe, bool durchsichtig = false);

    int breite() const { return breite_; }
    int hoehe() const { return hoehe_; }
    const std::uint8_t* daten() const { return pixel_.data(); }
    // The pixel at (x, y), which must lie in the picture.
    Farbe farbe(int x, int y) const;
    bool deckend(int x, int y) const;

    // A box filled, clipped to the picture: a box partly or wholly outside it is no error.
    void fuellen(const Kasten& k, Farbe farbe);
    // An ellipse filled inside box k, with an outline `strich` pixels thick on its outermost
    // pixels; clipped like a box.
    void ellipse(const Kasten& k, Farbe fuellung, Farbe rand, int strich);

private:
    void setzen(int x, int y, Farbe farbe);

    int breite_;
    int hoehe_;
    std::vector<std::uint8_t> pixel_;
};

// The board, its balls and the indicator's disc; the indicator's text is the page's, in the
// browser's font. Returns what the score panel shows.
Punktestand brettmalen(Leinwand& bild, const Brettlage& lage, const Feld& feld, int groesse,
                       int spieler);

// The colour legend on its transparent picture, at the scale's size of legendeBreite x
// legendeHoehe; `ort` is the picture's place in the client area at 96 dpi, through which its
// discs are rounded as every other place of the form.
void legendeMalen(Leinwand& bild, Massstab massstab = {}, Ursprung ort = {0, 0});

// The pictures' places in the client area at 96 dpi: the board area, where the board is centred,
// and the legend. On a screen of another scale, Massstab::kasten gives their pixels.
Kasten brettflaeche();
Kasten legendenflaeche();

} // namespace folvarix
