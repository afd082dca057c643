// Painting the board, the balls, the next-player indicator and the legend with a QPainter.
#include "brettansicht.h"

#include <QPainter>

namespace folvarix {

namespace {

// A filled ellipse whose 1-px outline lies on the outermost pixels of its box.
void ellipse(QPainter& maler, const Kasten& k, int dx = 0, int dy = 0) {
    maler.drawEllipse(k.links + dx, k.oben + dy, k.breite - 1, k.hoehe - 1);
}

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
            k.fill(qfarbe(amZug ? aqua : weiss));
            QPainter maler(&k);
            maler.setRenderHint(QPainter::Antialiasing, false);
            maler.setPen(QPen(Qt::black, 1));
            maler.setBrush(qfarbe(farben[eigner]));
            for (const Kasten& kugel : glyphe(art)) {
                ellipse(maler, kugel, -1, -1); // the tile starts inside the outline
            }
        }
        return k;
    }

private:
    std::array<std::array<std::array<QImage, 3>, farben.size()>, 2> kacheln_;
};

} // namespace

Punktestand brettmalen(QPainter& maler, int breite, int hoehe, const Feld& feld, int groesse,
                       int spieler) {
    const Ursprung u = brettursprung(breite, hoehe, groesse);

    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setPen(QPen(Qt::black, 1));

    // Squares: 41 x 41 px each, sharing their 1-px black outlines. Filled as insides and grid
    // lines, which gives the same pixels as one outlined rectangle per cell at a fraction of the
    // cost.
    const int seite = zellabstand * groesse + 1;
    maler.fillRect(u.links, u.oben, seite, seite, Qt::white);
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            const Farbe farbe = fuellung(feld[spalte][zeile], spieler);
            if (farbe != weiss) {
                const Ursprung ecke = zellecke(u, spalte, zeile);
                maler.fillRect(ecke.links + 1, ecke.oben + 1, innen, innen, qfarbe(farbe));
            }
        }
    }
    for (int k = 0; k <= groesse; ++k) {
        maler.fillRect(u.links + zellabstand * k, u.oben, 1, seite, Qt::black);
        maler.fillRect(u.links, u.oben + zellabstand * k, seite, 1, Qt::black);
    }

    // Balls: the glyph of each cell that shows any.
    Kacheln kacheln;
    for (int spalte = 1; spalte <= groesse; ++spalte) {
        for (int zeile = 1; zeile <= groesse; ++zeile) {
            const Zellcode code = feld[spalte][zeile];
            const int eigner = besitzer(code);
            const int art = glyphenart(kugeln(code));
            if (art > 0 && eigner >= 0 && eigner < static_cast<int>(farben.size())) {
                const Ursprung ecke = zellecke(u, spalte, zeile);
                maler.drawImage(ecke.links + 1, ecke.oben + 1,
                                kacheln.kachel(eigner == spieler, eigner, art));
            }
        }
    }

    // Indicator: fixed in the area's top-left corner, whatever the board size. The text is black
    // like everything else drawn on the white area, whatever the desktop's text colour.
    maler.setBrush(Qt::NoBrush);
    maler.setPen(Qt::black);
    maler.drawText(QRect(anzeigetextOrt.links, anzeigetextOrt.oben, 200, 40),
                   Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(anzeigetext));
    maler.setPen(QPen(Qt::black, 1));
    maler.setBrush(qfarbe(farben[spieler]));
    ellipse(maler, anzeigescheibe);
    maler.setBrush(Qt::NoBrush);

    return punktestand(feld, groesse);
}

QImage legendenbild() {
    QImage bild(legendeBreite, legendeHoehe, QImage::Format_ARGB32);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setPen(QPen(qfarbe(legendenrand), 1));
    for (const Legendenscheibe& scheibe : legende) {
        maler.setBrush(qfarbe(scheibe.farbe));
        ellipse(maler, scheibe.kasten);
    }
    return bild;
}

} // namespace folvarix
