// Drawing the board, the balls, the next-player indicator and the legend.
#include "brettansicht.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace folvarix {

namespace {

struct Kugelbox {
    int links, oben, breite, hoehe;
};

// The balls of a glyph relative to the square's top-left pixel, drawn in this order.
constexpr std::array<Kugelbox, 1> eineKugel = {{{10, 10, 21, 21}}};
constexpr std::array<Kugelbox, 2> zweiKugeln = {{{4, 4, 21, 21}, {16, 16, 21, 21}}};
constexpr std::array<Kugelbox, 3> dreiKugeln = {
    {{10, 3, 21, 21}, {3, 17, 19, 21}, {17, 17, 21, 21}}};

// A filled ellipse whose 1-px outline lies on the outermost pixels of its w x h box.
void ellipse(QPainter& maler, int links, int oben, int breite, int hoehe) {
    maler.drawEllipse(links, oben, breite - 1, hoehe - 1);
}

template <std::size_t N>
int glyphe(QPainter& maler, int x0, int y0, const std::array<Kugelbox, N>& kugeln) {
    for (const Kugelbox& k : kugeln) {
        ellipse(maler, x0 + k.links, y0 + k.oben, k.breite, k.hoehe);
    }
    return static_cast<int>(N);
}

// How many balls the glyph for a ball count shows: 0, or 7 to 9 balls show none.
int glyphenart(int anzahl) {
    if (anzahl >= 1 && anzahl <= 6) {
        return std::min(anzahl, 3);
    }
    return 0;
}

// Draws the glyph showing 1, 2 or 3 balls for a square at (x0, y0).
void kugelglyphe(QPainter& maler, int x0, int y0, int art) {
    if (art == 1) {
        glyphe(maler, x0, y0, eineKugel);
    } else if (art == 2) {
        glyphe(maler, x0, y0, zweiKugeln);
    } else {
        glyphe(maler, x0, y0, dreiKugeln);
    }
}

const QColor aqua(0, 255, 255);
constexpr int innen = zellabstand - 1; // the inside of a square, within its outline

// Within one drawing, all squares with the same fill, ball colour and glyph look alike inside
// their outlines, and every ball lies inside. So each such inside is drawn once into a tile and
// copied onto its squares: a handful of glyphs drawn instead of up to 675 balls. The tiles live
// for one drawing only.
class Kacheln {
public:
    const QImage& kachel(bool amZug, int eigner, int art) {
        QImage& k = kacheln_[amZug ? 1 : 0][eigner][art - 1];
        if (k.isNull()) {
            k = QImage(innen, innen, QImage::Format_RGB32);
            k.fill(amZug ? aqua : QColor(Qt::white));
            QPainter maler(&k);
            maler.setRenderHint(QPainter::Antialiasing, false);
            maler.setPen(QPen(Qt::black, 1));
            maler.setBrush(farben[eigner]);
            kugelglyphe(maler, -1, -1, art); // the tile starts inside the outline
        }
        return k;
    }

private:
    std::array<std::array<std::array<QImage, 3>, farben.size()>, 2> kacheln_;
};

} // namespace

Punktestand brettmalen(QPainter& maler, int breite, int hoehe, const Feld& feld, int groesse,
                       int spieler) {
    Punktestand stand;
    const Ursprung u = brettursprung(breite, hoehe, groesse);

    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setPen(QPen(Qt::black, 1));

    // Squares: 41 x 41 px each, sharing their 1-px black outlines; the inside is aqua for the
    // cells of the player to move and white for all others. Filled as insides and grid lines,
    // which gives the same pixels as one outlined rectangle per cell at a fraction of the cost.
    const int seite = zellabstand * groesse + 1;
    maler.fillRect(u.links, u.oben, seite, seite, Qt::white);
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            if (besitzer(feld[spalte][zeile]) == spieler) {
                const Ursprung ecke = zellecke(u, spalte, zeile);
                maler.fillRect(ecke.links + 1, ecke.oben + 1, innen, innen, aqua);
            }
        }
    }
    for (int k = 0; k <= groesse; ++k) {
        maler.fillRect(u.links + zellabstand * k, u.oben, 1, seite, Qt::black);
        maler.fillRect(u.links, u.oben + zellabstand * k, seite, 1, Qt::black);
    }

    // Balls: every ball counts for its owner, but a glyph shows at most three.
    Kacheln kacheln;
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            const Zellcode code = feld[spalte][zeile];
            const int eigner = besitzer(code);
            const int anzahl = kugeln(code);
            if (eigner < 0 || eigner >= static_cast<int>(stand.kugeln.size())) {
                continue;
            }
            stand.kugeln[eigner] += anzahl;
            const int art = glyphenart(anzahl);
            if (art > 0 && eigner < static_cast<int>(farben.size())) {
                const bool amZug = eigner == spieler;
                const Ursprung ecke = zellecke(u, spalte, zeile);
                maler.drawImage(ecke.links + 1, ecke.oben + 1, kacheln.kachel(amZug, eigner, art));
                stand.gesamt += art;
            }
        }
    }

    // Indicator: fixed in the area's top-left corner, whatever the board size. The text is black
    // like everything else drawn on the white area, whatever the desktop's text colour.
    maler.setBrush(Qt::NoBrush);
    maler.setPen(Qt::black);
    maler.drawText(QRect(42, 8, 200, 40), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("nächster Spieler"));
    maler.setPen(QPen(Qt::black, 1));
    maler.setBrush(farben[spieler]);
    ellipse(maler, 160, 6, 18, 18);
    maler.setBrush(Qt::NoBrush);

    // Bars: each player's share of the balls shown, an exact half going to the even integer.
    if (stand.gesamt > 0) {
        std::array<int, 7> balken{};
        for (int k = 1; k <= meisteSpieler; ++k) {
            balken[k] = static_cast<int>(std::lrint(stand.kugeln[k] * 100.0 / stand.gesamt));
        }
        stand.balken = balken;
    }
    for (int k = 1; k <= meisteSpieler; ++k) {
        stand.beschriftung[k] =
            stand.kugeln[k] > 0 ? QString::number(stand.kugeln[k]) : QStringLiteral("---");
    }
    return stand;
}

QImage legende() {
    constexpr std::array<int, 6> oben = {0, 27, 54, 81, 108, 134};
    const std::array<QColor, 6> scheiben = {
        QColor(252, 4, 4),   QColor(252, 4, 252), QColor(0, 128, 0),
        QColor(128, 0, 128), QColor(252, 252, 4), QColor(68, 68, 68),
    };
    QImage bild(21, 155, QImage::Format_ARGB32);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setPen(QPen(QColor(4, 4, 4), 1));
    for (std::size_t i = 0; i < oben.size(); ++i) {
        maler.setBrush(scheiben[i]);
        ellipse(maler, 0, oben[i], 21, 21);
    }
    return bild;
}

} // namespace folvarix
