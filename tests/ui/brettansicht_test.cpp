// The board view without a window: hit-testing, the pixels of squares, balls and indicator, and
// the score figures.
#include "brettansicht.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <algorithm>

using namespace folvarix;

namespace {

constexpr int W = 752;
constexpr int H = 673;

struct Bild {
    QImage bild{W, H, QImage::Format_RGB32};
    Punktestand stand;

    Bild(const Feld& feld, int groesse, int spieler) {
        bild.fill(Qt::white);
        QPainter maler(&bild);
        stand = brettmalen(maler, W, H, feld, groesse, spieler);
    }
    QColor farbe(int x, int y) const { return bild.pixelColor(x, y); }
};

// Top-left pixel of cell (c, r) on the 15 x 15 board of the 752 x 673 area.
QPoint ecke(int spalte, int zeile) {
    return {76 + 40 * (spalte - 1), 36 + 40 * (zeile - 1)};
}

} // namespace

class BrettansichtTest : public QObject {
    Q_OBJECT

private slots:
    void feldbestimmenBildet_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<int>("groesse");
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("zeile");
        QTest::newRow("overview press") << 100 << 60 << W << H << 15 << 1 << 1;
        QTest::newRow("left outline of column 1") << 76 << 36 << W << H << 15 << 1 << 1;
        QTest::newRow("last pixel of column 1") << 115 << 75 << W << H << 15 << 1 << 1;
        QTest::newRow("shared outline goes right/down") << 116 << 76 << W << H << 15 << 2 << 2;
        QTest::newRow("column 15") << 675 << 635 << W << H << 15 << 15 << 15;
        QTest::newRow("right and bottom outline") << 676 << 636 << W << H << 15 << 16 << 16;
        QTest::newRow("up to 79 px left gives 0") << 36 << 0 << W << H << 15 << 0 << 0;
        QTest::newRow("area's left edge") << 0 << 0 << W << H << 15 << 0 << 0;
        QTest::newRow("further out is negative") << -45 << -5 << W << H << 15 << -2 << 0;
        QTest::newRow("small board origin 276,236") << 276 << 236 << W << H << 5 << 1 << 1;
        QTest::newRow("small board far right") << 751 << 672 << W << H << 5 << 12 << 11;
        // A 597 x 597 area for 15 cells: margins (597 - 600) / 2 = -1, toward zero.
        QTest::newRow("negative margin") << 0 << 0 << 597 << 597 << 15 << 1 << 1;
        QTest::newRow("negative margin edge") << 38 << 39 << 597 << 597 << 15 << 1 << 2;
        QTest::newRow("extreme press")
            << INT_MIN << INT_MAX << W << H << 15 << -53687092 << 53687091;
    }
    void feldbestimmenBildet() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, breite);
        QFETCH(int, hoehe);
        QFETCH(int, groesse);
        QFETCH(int, spalte);
        QFETCH(int, zeile);
        const Spiel::Zelle z = feldbestimmen(x, y, breite, hoehe, groesse);
        QCOMPARE(z.spalte, spalte);
        QCOMPARE(z.zeile, zeile);
    }

    // The one rounding rule: to the nearest pixel, an exact half away from zero.
    void scaleRoundsToTheNearestPixel_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("px");
        QTest::newRow("96 dpi is the layout") << 96 << 193 << 193;
        QTest::newRow("125 %: the left panel") << 120 << 193 << 241; // 241.25
        QTest::newRow("150 %: the left panel") << 144 << 193 << 290; // 289.5, a half
        QTest::newRow("200 %: the left panel") << 192 << 193 << 386;
        QTest::newRow("150 %: the client area") << 144 << 945 << 1418;
        QTest::newRow("150 %: one pixel is two") << 144 << 1 << 2;
        QTest::newRow("125 %: one pixel stays one") << 120 << 1 << 1;
        QTest::newRow("a negative half goes away from zero") << 144 << -1 << -2;
        QTest::newRow("below 96 dpi") << 72 << 3 << 2; // 2.25
        QTest::newRow("no dpi is taken as the least") << 0 << 96 << 24;
        QTest::newRow("no overflow") << 96 * 16 << INT_MAX / 16 << INT_MAX / 16 * 16;
    }
    void scaleRoundsToTheNearestPixel() {
        QFETCH(int, dpi);
        QFETCH(int, v);
        QFETCH(int, px);
        QCOMPARE(Massstab(dpi).px(v), px);
    }

    void scaledBoxesStillTouch() {
        const Massstab m(144);
        // The label and the spin edit's field beside it, and the score rows' bars one above the
        // other, share their edges at 96 dpi and so at any scale.
        for (int k = 0; k < 1000; ++k) {
            const Kasten a = m.kasten({k, k, 7, 7});
            const Kasten b = m.kasten({k + 7, k + 7, 5, 5});
            QCOMPARE(a.links + a.breite, b.links);
            QCOMPARE(a.oben + a.hoehe, b.oben);
        }
        // A child's contents lie where they would in its parent: the legend's discs at 150 %.
        const Kasten imBild = m.kasten({0, 27, 21, 21}, 16, 408);
        const Kasten imFenster = m.kasten({16, 435, 21, 21});
        QCOMPARE(imBild.links + m.px(16), imFenster.links);
        QCOMPARE(imBild.oben + m.px(408), imFenster.oben);
        QCOMPARE(imBild.breite, imFenster.breite);
    }

    // At 96 dpi the scaled board is the board: every pixel of the area maps to the same cell,
    // and the squares lie where the drawing puts them.
    void theBoardAt96DpiIsTheLayoutsBoard() {
        for (const int groesse : {5, 15}) {
            const Brettlage lage(Massstab(96), {193, 0, W, H}, groesse);
            for (int y = -90; y < H + 10; ++y) {
                for (int x = -90; x < W + 10; ++x) {
                    const Spiel::Zelle a = lage.feldbestimmen(x, y);
                    const Spiel::Zelle b = feldbestimmen(x, y, W, H, groesse);
                    if (a.spalte != b.spalte || a.zeile != b.zeile) {
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                    }
                }
            }
            const Ursprung u = brettursprung(W, H, groesse);
            QCOMPARE(lage.inneres(1, 1), (Kasten{u.links + 1, u.oben + 1, 39, 39}));
            QCOMPARE(lage.senkrechteLinie(1), (Kasten{u.links + 40, u.oben, 1, 40 * groesse + 1}));
            QCOMPARE(lage.kugel(2, 1, {10, 10, 21, 21}),
                     (Kasten{u.links + 50, u.oben + 10, 21, 21}));
            QCOMPARE(lage.strich(), 1);
        }
    }

    // At any scale the outlines and insides tile the board without gap or overlap, each pixel of
    // a square's inside maps to its cell, an outline's pixels to the cell right of or below it,
    // and at 125, 150 and 200 % the cells are 50, 60 and 80 px apart.
    void theScaledBoardTilesAndMapsBack_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("abstand"); // 0: not a whole number of pixels
        QTest::newRow("125 %") << 120 << 50;
        QTest::newRow("150 %") << 144 << 60;
        QTest::newRow("175 %") << 168 << 70;
        QTest::newRow("200 %") << 192 << 80;
        QTest::newRow("110 %, uneven") << 106 << 0;
        QTest::newRow("75 %") << 72 << 30;
    }
    void theScaledBoardTilesAndMapsBack() {
        QFETCH(int, dpi);
        QFETCH(int, abstand);
        const int n = 15;
        const Brettlage lage(Massstab(dpi), {193, 0, W, H}, n);
        for (int k = 1; k <= n; ++k) {
            const Kasten links = lage.senkrechteLinie(k - 1);
            const Kasten rechts = lage.senkrechteLinie(k);
            const Kasten oben = lage.waagerechteLinie(k - 1);
            const Kasten innen = lage.inneres(k, k);
            QCOMPARE(links.links + links.breite, innen.links);
            QCOMPARE(innen.links + innen.breite, rechts.links);
            QCOMPARE(oben.oben + oben.hoehe, innen.oben);
            if (abstand > 0) {
                QCOMPARE(rechts.links - links.links, abstand);
            }
            for (int x = links.links; x < rechts.links; ++x) {
                QCOMPARE(lage.feldbestimmen(x, innen.oben).spalte, k);
            }
            QCOMPARE(lage.feldbestimmen(innen.links, oben.oben).zeile, k);
        }
        const Kasten letzte = lage.senkrechteLinie(n);
        QCOMPARE(lage.feldbestimmen(letzte.links, 100).spalte, n + 1);
        QCOMPARE(lage.feldbestimmen(lage.senkrechteLinie(0).links - 1, 100).spalte, 0);
        // Far out, the way back neither overflows nor lands on the board.
        const Spiel::Zelle fern = lage.feldbestimmen(INT_MIN, INT_MAX);
        QVERIFY(fern.spalte < 0);
        QVERIFY(fern.zeile > n);
    }

    void negativeMarginsMatchTheDrawing() {
        // The board's top-left outline pixel is where feldbestimmen starts column 1.
        const auto u = brettursprung(597, 597, 15);
        QCOMPARE(u.links, -1);
        QImage bild(597, 597, QImage::Format_RGB32);
        bild.fill(Qt::white);
        QPainter maler(&bild);
        brettmalen(maler, 597, 597, Feld{}, 15, 1);
        QCOMPARE(bild.pixelColor(39, 100), qfarbe(schwarz)); // outline between columns 1 and 2
        QCOMPARE(feldbestimmen(39, 100, 597, 597, 15).spalte, 2);
        QCOMPARE(feldbestimmen(38, 100, 597, 597, 15).spalte, 1);
    }

    void squaresOutlinesAndTheColourOfTheMover() {
        Feld feld{};
        feld[1][1] = 21;
        feld[2][1] = 30; // an owned cell without balls is still the owner's
        feld[3][1] = 11;
        const Bild b(feld, 15, 2);
        const QPoint e11 = ecke(1, 1);
        QCOMPARE(b.farbe(e11.x(), e11.y()), qfarbe(schwarz));
        QCOMPARE(b.farbe(e11.x() + 40, e11.y() + 40), qfarbe(schwarz)); // shared with (2, 2)
        QCOMPARE(b.farbe(e11.x() + 1, e11.y() + 1), qfarbe(aqua));      // player 2's cell
        QCOMPARE(b.farbe(ecke(2, 1).x() + 1, 37), qfarbe(weiss));       // player 3's
        QCOMPARE(b.farbe(ecke(3, 1).x() + 1, 37), qfarbe(weiss));
        QCOMPARE(b.farbe(75, 36), qfarbe(weiss)); // outside the board
        QCOMPARE(b.farbe(677, 637), qfarbe(weiss));
        QCOMPARE(b.farbe(676, 636), qfarbe(schwarz)); // bottom-right corner pixel
    }

    // Each glyph is sampled at a ball's centre and just outside its box; 7 to 9 balls show none.
    void ballGlyphs_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<QPoint>>("kugeln"); // pixels that show the owner's colour
        QTest::addColumn<QList<QPoint>>("frei");   // pixels that stay the square's white
        QTest::addColumn<int>("gesamt");
        QTest::newRow("1") << 41 << QList<QPoint>{{20, 20}, {11, 20}, {29, 20}}
                           << QList<QPoint>{{9, 20}, {20, 9}, {31, 20}} << 1;
        QTest::newRow("2") << 12 << QList<QPoint>{{14, 14}, {26, 26}, {35, 26}}
                           << QList<QPoint>{{3, 14}, {37, 26}, {35, 10}} << 2;
        QTest::newRow("3") << 63 << QList<QPoint>{{20, 13}, {12, 27}, {27, 27}, {4, 27}}
                           << QList<QPoint>{{2, 27}, {20, 2}, {38, 27}} << 3;
        QTest::newRow("4") << 54 << QList<QPoint>{{20, 13}, {12, 27}, {27, 27}}
                           << QList<QPoint>{{2, 27}} << 3;
        QTest::newRow("6") << 26 << QList<QPoint>{{20, 13}, {12, 27}, {27, 27}}
                           << QList<QPoint>{{2, 27}} << 3;
        QTest::newRow("7") << 37 << QList<QPoint>{} << QList<QPoint>{{20, 13}, {12, 27}, {20, 20}}
                           << 0;
        QTest::newRow("9") << 19 << QList<QPoint>{} << QList<QPoint>{{20, 13}, {12, 27}, {20, 20}}
                           << 0;
    }
    void ballGlyphs() {
        QFETCH(int, code);
        QFETCH(QList<QPoint>, kugeln);
        QFETCH(QList<QPoint>, frei);
        QFETCH(int, gesamt);
        Feld feld{};
        feld[4][3] = code;
        const Bild b(feld, 15, 1 + code / 10 % 6); // the mover is someone else: a white square
        const QPoint e = ecke(4, 3);
        for (const QPoint& p : kugeln) {
            QCOMPARE(b.farbe(e.x() + p.x(), e.y() + p.y()), qfarbe(farben[code / 10]));
        }
        for (const QPoint& p : frei) {
            QCOMPARE(b.farbe(e.x() + p.x(), e.y() + p.y()), qfarbe(weiss));
        }
        QCOMPARE(b.stand.gesamt, gesamt);
        QCOMPARE(b.stand.kugeln[code / 10], code % 10);
    }

    // Every glyph, on both square fills and in every colour, matches the glyph table drawn ball
    // by ball straight onto the picture: no pixel differs anywhere on the board.
    void glyphsMatchTheTableDrawnBallByBall() {
        Feld feld{};
        int zeile = 1;
        for (int eigner = 1; eigner <= 6; ++eigner) {
            for (int b = 1; b <= 3; ++b) {
                feld[b][zeile] = eigner * 10 + b; // on white: player 2 is to move
                feld[b + 3][zeile] = 20 + b;      // on aqua
            }
            ++zeile;
        }
        const Bild b(feld, 15, 2);

        QImage referenz(W, H, QImage::Format_RGB32);
        referenz.fill(Qt::white);
        QPainter maler(&referenz);
        maler.setPen(QPen(Qt::black, 1));
        const QRect tabelle[4][3] = {{},
                                     {{10, 10, 21, 21}},
                                     {{4, 4, 21, 21}, {16, 16, 21, 21}},
                                     {{10, 3, 21, 21}, {3, 17, 19, 21}, {17, 17, 21, 21}}};
        for (int c = 1; c <= 15; ++c) {
            for (int r = 1; r <= 15; ++r) {
                const QPoint e = ecke(c, r);
                maler.setBrush(feld[c][r] / 10 == 2 ? qfarbe(aqua) : qfarbe(weiss));
                maler.drawRect(e.x(), e.y(), 40, 40);
            }
        }
        for (int c = 1; c <= 15; ++c) {
            for (int r = 1; r <= 15; ++r) {
                const int anzahl = feld[c][r] % 10;
                maler.setBrush(qfarbe(farben[feld[c][r] / 10]));
                for (int i = 0; i < anzahl; ++i) {
                    const QRect k = tabelle[anzahl][i].translated(ecke(c, r));
                    maler.drawEllipse(k.x(), k.y(), k.width() - 1, k.height() - 1);
                }
            }
        }
        maler.end();
        const QRect brett(76, 36, 601, 601);
        QCOMPARE(b.bild.copy(brett), referenz.copy(brett));
    }

    void ballOutlinesLieOnTheBoxEdges() {
        Feld feld{};
        feld[1][1] = 11; // box (10, 10) of 21 x 21: the outline touches x 10 and x 30 at mid-height
        feld[2][1] = 13; // lower-left ball (3, 17) is 19 wide: outline at x 3 and x 21
        const Bild b(feld, 15, 2);
        const QPoint e1 = ecke(1, 1);
        QCOMPARE(b.farbe(e1.x() + 10, e1.y() + 20), qfarbe(schwarz));
        QCOMPARE(b.farbe(e1.x() + 30, e1.y() + 20), qfarbe(schwarz));
        QCOMPARE(b.farbe(e1.x() + 20, e1.y() + 10), qfarbe(schwarz));
        QCOMPARE(b.farbe(e1.x() + 20, e1.y() + 30), qfarbe(schwarz));
        const QPoint e2 = ecke(2, 1);
        QCOMPARE(b.farbe(e2.x() + 3, e2.y() + 27), qfarbe(schwarz));
        QCOMPARE(b.farbe(e2.x() + 2, e2.y() + 27), qfarbe(weiss));
    }

    void indicatorDiscTakesTheMoversColour_data() {
        QTest::addColumn<int>("spieler");
        for (int k = 1; k <= 6; ++k) {
            QTest::addRow("player %d", k) << k;
        }
    }
    void indicatorDiscTakesTheMoversColour() {
        QFETCH(int, spieler);
        const Bild b(Feld{}, 5, spieler); // fixed position whatever the board size
        QCOMPARE(b.farbe(168, 14), qfarbe(farben[spieler]));
        QCOMPARE(b.farbe(160, 14), qfarbe(schwarz)); // outline on the box's left edge
        QCOMPARE(b.farbe(177, 14), qfarbe(schwarz)); // and its right edge, x 160 + 18 - 1
        QCOMPARE(b.farbe(178, 14), qfarbe(weiss));
        bool text = false; // some dark pixels of "nächster Spieler" right of x 42
        for (int x = 42; x < 150 && !text; ++x) {
            for (int y = 8; y < 26 && !text; ++y) {
                text = b.farbe(x, y).lightness() < 128;
            }
        }
        QVERIFY(text);
        QCOMPARE(b.farbe(41, 14), qfarbe(weiss));
    }

    // "nächster Spieler" is black on the white area, also where the desktop's text colour is
    // white (a dark scheme) and the painter held a white pen before.
    void indicatorTextIsBlack() {
        const QPalette bisher = QGuiApplication::palette();
        QPalette dunkel = bisher;
        for (const auto rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            dunkel.setColor(rolle, Qt::white);
        }
        QGuiApplication::setPalette(dunkel);
        QImage bild(W, H, QImage::Format_RGB32);
        bild.fill(Qt::white);
        QPainter maler(&bild);
        maler.setPen(Qt::white);
        brettmalen(maler, W, H, Feld{}, 15, 1);
        maler.end();
        QGuiApplication::setPalette(bisher);
        QColor dunkelste = qfarbe(weiss);
        for (int x = 42; x < 155; ++x) {
            for (int y = 8; y < 30; ++y) {
                const QColor f = bild.pixelColor(x, y);
                if (f.lightness() < dunkelste.lightness()) {
                    dunkelste = f;
                }
            }
        }
        QVERIFY2(std::max({dunkelste.red(), dunkelste.green(), dunkelste.blue()}) <= 32,
                 qPrintable("the text's darkest pixel is " + dunkelste.name()));
    }

    void scoreFigures_data() {
        QTest::addColumn<QList<int>>("codes");  // one cell each, down column 1
        QTest::addColumn<QList<int>>("balken"); // players 1 to 6, empty for untouched bars
        QTest::addColumn<QStringList>("texte");
        const QStringList leer = {"---", "---", "---", "---", "---", "---"};
        QTest::newRow("empty board") << QList<int>{} << QList<int>{} << leer;
        QTest::newRow("first ball") << QList<int>{11} << QList<int>{100, 0, 0, 0, 0, 0}
                                    << QStringList{"1", "---", "---", "---", "---", "---"};
        // 1 of 8 is 12.5 and 3 of 8 is 37.5: halves go to the even integer.
        QTest::newRow("halves to even")
            << QList<int>{11, 23, 32, 42} << QList<int>{12, 38, 25, 25, 0, 0}
            << QStringList{"1", "3", "2", "2", "---", "---"};
        QTest::newRow("four balls count four, show three")
            << QList<int>{14} << QList<int>{133, 0, 0, 0, 0, 0}
            << QStringList{"4", "---", "---", "---", "---", "---"};
        QTest::newRow("seven balls count but show none")
            << QList<int>{17, 21} << QList<int>{700, 100, 0, 0, 0, 0}
            << QStringList{"7", "1", "---", "---", "---", "---"};
        QTest::newRow("only hidden balls leave the bars")
            << QList<int>{68} << QList<int>{}
            << QStringList{"---", "---", "---", "---", "---", "8"};
    }
    void scoreFigures() {
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, balken);
        QFETCH(QStringList, texte);
        Feld feld{};
        for (int i = 0; i < codes.size(); ++i) {
            feld[1][i + 1] = codes[i];
        }
        const Bild b(feld, 15, 1);
        QCOMPARE(b.stand.balken.has_value(), !balken.isEmpty());
        for (int k = 1; k <= 6; ++k) {
            if (b.stand.balken) {
                QCOMPARE((*b.stand.balken)[k], balken[k - 1]);
            }
            QCOMPARE(QString::fromStdString(b.stand.beschriftung[k]), texte[k - 1]);
        }
    }

    void legendDiscsOnTransparency() {
        const QImage bild = legendenbild();
        QCOMPARE(bild.size(), QSize(21, 155));
        const int oben[] = {0, 27, 54, 81, 108, 134};
        const QColor farbe[] = {{252, 4, 4},   {252, 4, 252}, {0, 128, 0},
                                {128, 0, 128}, {252, 252, 4}, {68, 68, 68}};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(bild.pixelColor(10, oben[i] + 10), farbe[i]);
            QCOMPARE(bild.pixelColor(10, oben[i]), QColor(4, 4, 4));
            QCOMPARE(bild.pixelColor(0, oben[i]).alpha(), 0);
        }
        QCOMPARE(bild.pixelColor(10, 23).alpha(), 0); // between the first two discs
    }
};

QTEST_MAIN(BrettansichtTest)
#include "brettansicht_test.moc"
