// The browser's painter: the board, a ball and the legend where the shared description puts them,
// and boxes past the picture's edge clipped.
#include "leinwand.h"

#include <algorithm>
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

// The page's scales as dpi: 1.25, 1.5, 2, 0.6 and 0.84 of the 96-dpi form, and the form itself.
constexpr int dpis[] = {120, 144, 192, 58, 81, 96};

// At every scale, every pixel of the board's squares is where the description puts it: black on
// an outline, aqua inside a cell of the player to move, white inside any other. Cells of seven
// balls show no glyph, so that only squares and outlines are painted there.
TEST(Leinwand, BoardAtEveryScaleIsTheDescriptionPixelForPixel) {
    constexpr int n = 15;
    Feld feld{};
    feld[3][5] = 27; // player 2's, who moves: aqua
    feld[n][n] = 27; // the last cell, against the board's right and bottom outline
    feld[1][1] = 17; // player 1's: white
    for (const int dpi : dpis) {
        SCOPED_TRACE(dpi);
        const Massstab massstab(dpi);
        const Kasten flaeche = massstab.kasten(brettflaeche());
        const Brettlage lage(massstab, brettflaeche(), n);
        Leinwand bild(flaeche.breite, flaeche.hoehe);
        brettmalen(bild, lage, feld, n, 2);

        const auto in = [](const Kasten& k, int x, int y) {
            return x >= k.links && x < k.links + k.breite && y >= k.oben && y < k.oben + k.hoehe;
        };
        const Kasten links = lage.senkrechteLinie(0), oben = lage.waagerechteLinie(0);
        ASSERT_GE(links.links, 0);
        ASSERT_LE(links.links + lage.waagerechteLinie(0).breite, bild.breite());
        ASSERT_LE(oben.oben + links.hoehe, bild.hoehe());
        for (int k = 0; k <= n; ++k) { // none vanishes where the scale shrinks the board
            ASSERT_GE(lage.senkrechteLinie(k).breite, 1) << k;
            ASSERT_GE(lage.waagerechteLinie(k).hoehe, 1) << k;
        }
        int falsch = 0;
        for (int y = oben.oben; y < oben.oben + links.hoehe; ++y) {
            for (int x = links.links; x < links.links + oben.breite; ++x) {
                bool linie = false;
                for (int k = 0; k <= n; ++k) {
                    linie = linie || in(lage.senkrechteLinie(k), x, y) ||
                            in(lage.waagerechteLinie(k), x, y);
                }
                const bool eigen = in(lage.inneres(3, 5), x, y) || in(lage.inneres(n, n), x, y);
                const Farbe soll = linie ? schwarz : eigen ? aqua : weiss;
                falsch += bild.farbe(x, y) != soll;
            }
        }
        EXPECT_EQ(falsch, 0);
        // Nothing left of or above the board but the indicator, which lies above it.
        EXPECT_EQ(bild.farbe(links.links - 1, oben.oben + 1), weiss);
        EXPECT_EQ(bild.farbe(links.links + 1, oben.oben - 1), weiss);
    }
}

// A pixel of the picture is pressed on the cell whose square is painted under it: from a cell's
// left (top) outline to the next one's. Past the board's first outline a pixel finds no cell
// (0 or less), and from its last outline on none either (n + 1 or more).
TEST(Leinwand, APixelFindsTheCellPaintedUnderItAtEveryScale) {
    for (const int n : {5, 15}) {
        for (const int dpi : dpis) {
            SCOPED_TRACE(testing::Message() << n << " cells at " << dpi << " dpi");
            const Massstab massstab(dpi);
            const Kasten flaeche = massstab.kasten(brettflaeche());
            const Brettlage lage(massstab, brettflaeche(), n);
            // The cell painted at p along a row (waagerecht) or a column: 0 before the first
            // outline, n + 1 from the last one on.
            const auto gemalt = [&](int p, bool waagerecht) {
                int zelle = 0;
                for (int k = 0; k <= n; ++k) {
                    const Kasten l =
                        waagerecht ? lage.senkrechteLinie(k) : lage.waagerechteLinie(k);
                    zelle += (waagerecht ? l.links : l.oben) <= p;
                }
                return zelle;
            };
            const auto gefunden = [n](int zelle) { return std::clamp(zelle, 0, n + 1); };
            const int mitteY = lage.inneres(1, 1).oben + 1, mitteX = lage.inneres(1, 1).links + 1;
            for (int x = 0; x < flaeche.breite; ++x) {
                ASSERT_EQ(gefunden(lage.feldbestimmen(x, mitteY).spalte), gemalt(x, true))
                    << "x " << x;
                ASSERT_EQ(lage.feldbestimmen(x, mitteY).zeile, 1) << "x " << x;
            }
            for (int y = 0; y < flaeche.hoehe; ++y) {
                ASSERT_EQ(gefunden(lage.feldbestimmen(mitteX, y).zeile), gemalt(y, false))
                    << "y " << y;
            }
        }
    }
}

TEST(Leinwand, LegendAtEveryScaleOnItsPixels) {
    for (const int dpi : dpis) {
        SCOPED_TRACE(dpi);
        const Massstab massstab(dpi);
        const Kasten ort = legendenflaeche();
        const Kasten k = massstab.kasten(ort);
        Leinwand bild(k.breite, k.hoehe, true);
        legendeMalen(bild, massstab, {ort.links, ort.oben});
        for (const Legendenscheibe& scheibe : legende) {
            const Kasten s = massstab.kasten(scheibe.kasten, ort.links, ort.oben);
            ASSERT_LE(s.oben + s.hoehe, bild.hoehe());
            const Kasten m = mitte(s);
            EXPECT_EQ(bild.farbe(m.links, m.oben), scheibe.farbe);
            EXPECT_EQ(bild.farbe(m.links, s.oben), legendenrand);
            EXPECT_FALSE(bild.deckend(s.links, s.oben)); // the box's corner
        }
    }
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
