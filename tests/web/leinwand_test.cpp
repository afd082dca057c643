// The browser's painter: the board, a ball and the legend where the shared description puts them,
// and boxes past the picture's edge clipped.
#include "leinwand.h"

#include <climits>
#include <gtest/gtest.h>

namespace folvarix {
namespace {

Kasten mitte(const Kasten& k) {
    return {k.links + k.breite / 2, k.oben + k.hoehe / 2, 1, 1};
}

TEST(Leinwand, EllipseFillsItsBoxWithAnOutlineAndLeavesTheCorners) {
    Leinwand bild(20, 20);
    bild.ellipse({2, 4, 15, 11}, farben[1], schwarz, 1);
    EXPECT_EQ(bild.farbe(9, 9), farben[1]); // centre
    EXPECT_EQ(bild.farbe(9, 4), schwarz);   // top edge, middle
    EXPECT_EQ(bild.farbe(2, 9), schwarz);   // left edge, middle
    EXPECT_EQ(bild.farbe(2, 4), weiss);     // the box's corner lies outside the ellipse
    EXPECT_EQ(bild.farbe(9, 15), weiss);    // below the box
    EXPECT_EQ(bild.farbe(17, 9), weiss);    // right of the box
}

TEST(Leinwand, BoxesPastTheEdgeAreClipped) {
    Leinwand bild(10, 10);
    const Kasten faelle[] = {
        {-5, -5, 8, 8},           {7, 7, 100, 100}, {INT_MAX - 1, 0, INT_MAX, 5},
        {INT_MIN, INT_MIN, 3, 3}, {0, 0, 0, 10},    {0, 0, 10, -4},
    };
    for (const Kasten& k : faelle) {
        bild.fuellen(k, schwarz);
        bild.ellipse(k, farben[2], schwarz, 1);
    }
    EXPECT_EQ(bild.farbe(0, 0), farben[2]); // in the first box's ellipse, drawn over its fill
    EXPECT_EQ(bild.farbe(9, 9), schwarz);
    EXPECT_EQ(bild.farbe(5, 1), weiss);
}

// A 5 x 5 board in the board area with one ball of player 1 in cell (2, 3), player 1 to move.
TEST(Leinwand, BoardShowsSquaresOutlinesBallAndIndicatorFromTheDescription) {
    const Brettlage lage(Massstab(), {193, 0, 752, 673}, 5);
    Feld feld{};
    feld[2][3] = 11;
    Leinwand bild(752, 673);
    const Punktestand stand = brettmalen(bild, lage, feld, 5, 1);

    const Kasten eigen = lage.inneres(2, 3);
    EXPECT_EQ(bild.farbe(eigen.links, eigen.oben), aqua); // the mover's cell
    const Kasten fremd = lage.inneres(4, 4);
    EXPECT_EQ(bild.farbe(fremd.links, fremd.oben), weiss);
    const Kasten linie = lage.senkrechteLinie(0);
    EXPECT_EQ(bild.farbe(linie.links, linie.oben + 7), schwarz);
    const Kasten kugel = mitte(lage.kugel(2, 3, glyphe(1)[0]));
    EXPECT_EQ(bild.farbe(kugel.links, kugel.oben), farben[1]);
    const Kasten scheibe = mitte(lage.imFeld(anzeigescheibe));
    EXPECT_EQ(bild.farbe(scheibe.links, scheibe.oben), farben[1]);
    EXPECT_EQ(bild.farbe(linie.links - 1, linie.oben), weiss); // left of the board
    EXPECT_EQ(stand.beschriftung[1], punktestand(feld, 5).beschriftung[1]);
}

TEST(Leinwand, LegendDiscsOnTransparentGround) {
    Leinwand bild(legendeBreite, legendeHoehe, true);
    legendeMalen(bild);
    for (const Legendenscheibe& scheibe : legende) {
        const Kasten m = mitte(scheibe.kasten);
        EXPECT_EQ(bild.farbe(m.links, m.oben), scheibe.farbe);
        EXPECT_EQ(bild.farbe(m.links, scheibe.kasten.oben), legendenrand);
        EXPECT_FALSE(bild.deckend(scheibe.kasten.links, scheibe.kasten.oben));
    }
}

} // namespace
} // namespace folvarix
