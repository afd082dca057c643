// The expected picture of the window, and the screen read against it.
#include "sollbild.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace folvarix::bildschirm {

namespace {

int rot(std::uint32_t f) {
    return static_cast<int>((f >> 16) & 0xff);
}
int gruen(std::uint32_t f) {
    return static_cast<int>((f >> 8) & 0xff);
}
int blau(std::uint32_t f) {
    return static_cast<int>(f & 0xff);
}
int helligkeit(std::uint32_t f) {
    return (299 * rot(f) + 587 * gruen(f) + 114 * blau(f)) / 1000;
}
// The blue of a selection or of a bar's fill, not a grey.
bool blaeulich(std::uint32_t f) {
    return blau(f) - rot(f) > 60 && blau(f) > 120;
}

// ---- the board ---------------------------------------------------------------------------------

struct Ball {
    double links, oben, breite, hoehe; // the box of the ellipse, relative to the square
};

// The balls of the one-, two- and three-ball glyphs, in square coordinates.
const std::vector<Ball>& glyphe(int art) {
    static const std::vector<Ball> glyphen[4] = {
        {},
        {{10, 10, 21, 21}},
        {{4, 4, 21, 21}, {16, 16, 21, 21}},
        {{10, 3, 21, 21}, {3, 17, 19, 21}, {17, 17, 21, 21}},
    };
    return glyphen[art];
}

// How many balls a cell shows: one, two or three; none for 0 or 7 to 9.
int glyphenart(int anzahl) {
    return anzahl >= 1 && anzahl <= 6 ? std::min(anzahl, 3) : 0;
}

enum class Lage { innen, aussen, rand };

// Where a pixel lies against an ellipse drawn in its box; pixels near the outline are left out,
// since which of them a renderer colours is its own business.
Lage lage(const Ball& b, int x, int y) {
    const double rx = (b.breite - 1) / 2, ry = (b.hoehe - 1) / 2;
    const double dx = (x - (b.links + rx)) / rx, dy = (y - (b.oben + ry)) / ry;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < 0.78) {
        return Lage::innen;
    }
    return d > 1.22 ? Lage::aussen : Lage::rand;
}

// A ball's box at (x, y) of the 96-dpi layout, in the screen's client-area pixels: each edge
// through px().
Ball skaliert(const Ball& b, int x, int y) {
    const int links = x + static_cast<int>(b.links), oben = y + static_cast<int>(b.oben);
    const int rechts = links + static_cast<int>(b.breite), unten = oben + static_cast<int>(b.hoehe);
    return {static_cast<double>(px(links)), static_cast<double>(px(oben)),
            static_cast<double>(px(rechts) - px(links)), static_cast<double>(px(unten) - px(oben))};
}

// The pixels beside a line that are left out: one at 96 dpi, where a line is one pixel wide;
// scaled, how wide a renderer draws a line and where it puts its antialiasing is its own business.
int linienrand() {
    return dpi() == 96 ? 1 : 2;
}

struct Ursprung {
    int links, oben; // of the board, in the layout's client-area pixels
};

Ursprung brettursprung(int groesse) {
    // Integer division toward zero, as the board is centred in its area.
    return {anordnung::PB1.x + (anordnung::PB1.breite - 40 * groesse) / 2,
            anordnung::PB1.y + (anordnung::PB1.hoehe - 40 * groesse) / 2};
}

void melden(std::vector<std::string>& aus, const char* format, auto... werte) {
    char text[200];
    std::snprintf(text, sizeof text, format, werte...);
    aus.emplace_back(text);
}

// One cell: its outline on the top and left, its fill, and its balls.
void zellePruefen(const Bild& bild, const Anzeige& soll, int c, int r, Ursprung u,
                  std::vector<std::string>& aus) {
    const int x0 = u.links + 40 * (c - 1), y0 = u.oben + 40 * (r - 1);
    const int links = px(x0), oben = px(y0), rechts = px(x0 + 40), unten = px(y0 + 40);
    for (int i = 0; i <= std::max(rechts - links, unten - oben); ++i) {
        if ((links + i <= rechts && bild.farbe(links + i, oben) != schwarz) ||
            (oben + i <= unten && bild.farbe(links, oben + i) != schwarz)) {
            melden(aus, "cell (%d, %d): its outline is not black at offset %d", c, r, i);
            return;
        }
    }
    const Zellcode code = soll.feld[c][r];
    const int eigner = code / 10;
    const std::uint32_t fuellung = eigner == soll.spieler ? aqua : weiss;
    std::vector<Ball> baelle;
    for (const Ball& b : glyphe(glyphenart(code % 10))) {
        baelle.push_back(skaliert(b, x0, y0));
    }
    const std::uint32_t ballfarbe = eigner >= 0 && eigner <= 6 ? farben[eigner] : weiss;
    const int rand = linienrand();
    for (int y = oben + rand; y <= unten - rand; ++y) {
        for (int x = links + rand; x <= rechts - rand; ++x) {
            bool innen = false, unklar = false;
            for (const Ball& b : baelle) {
                const Lage l = lage(b, x, y);
                innen = innen || l == Lage::innen;
                unklar = unklar || l == Lage::rand;
            }
            if (unklar) {
                continue;
            }
            const std::uint32_t sollFarbe = innen ? ballfarbe : fuellung;
            const std::uint32_t ist = bild.farbe(x, y);
            if (ist != sollFarbe) {
                melden(aus, "cell (%d, %d) holding %d: pixel (%d, %d) of its square is %s, not %s",
                       c, r, code, x - links, y - oben, hex(ist).c_str(), hex(sollFarbe).c_str());
                return;
            }
        }
    }
}

void brettPruefen(const Bild& bild, const Anzeige& soll, std::vector<std::string>& aus) {
    const int n = soll.groesse;
    const Ursprung u = brettursprung(n);
    for (int c = 1; c <= n; ++c) {
        for (int r = 1; r <= n; ++r) {
            zellePruefen(bild, soll, c, r, u, aus);
        }
    }
    // The right and bottom outlines, then white all round the board: its size and place.
    const int links = px(u.links), oben = px(u.oben);
    const int rechts = px(u.links + 40 * n), unten = px(u.oben + 40 * n);
    const int seite = std::max(rechts - links, unten - oben);
    for (int i = 0; i <= seite; ++i) {
        if ((oben + i <= unten && bild.farbe(rechts, oben + i) != schwarz) ||
            (links + i <= rechts && bild.farbe(links + i, unten) != schwarz)) {
            melden(aus, "board of %d: the right or bottom outline is not black at %d", n, i);
            break;
        }
    }
    // Past the right and bottom outlines, which a scaled line may widen.
    const int breit = linienrand() - 1;
    for (int i = -3; i <= seite + 3; ++i) {
        for (int abstand = 1; abstand <= 3; ++abstand) {
            const Punkt punkte[] = {{links - abstand, oben + i},
                                    {rechts + breit + abstand, oben + i},
                                    {links + i, oben - abstand},
                                    {links + i, unten + breit + abstand}};
            for (const Punkt& p : punkte) {
                if (bild.farbe(p.x, p.y) != weiss) {
                    melden(aus, "board of %d: pixel (%d, %d) beside the board is %s, not white", n,
                           p.x, p.y, hex(bild.farbe(p.x, p.y)).c_str());
                    return;
                }
            }
        }
    }
}

// ---- the indicator -----------------------------------------------------------------------------

constexpr Ball scheibe{160, 6, 18, 18}; // in the board area's pixels

void anzeigerPruefen(const Bild& bild, const Anzeige& soll, std::vector<std::string>& aus) {
    const int x = anordnung::PB1.x, y = anordnung::PB1.y;
    const Ball b = skaliert(scheibe, x, y);
    for (int py = px(y); py < px(y + 30); ++py) {
        for (int pxl = px(x + 155); pxl < px(x + 185); ++pxl) {
            const Lage l = lage(b, pxl, py);
            if (l == Lage::rand) {
                continue;
            }
            const std::uint32_t sollFarbe = l == Lage::innen ? farben[soll.spieler] : weiss;
            if (bild.farbe(pxl, py) != sollFarbe) {
                melden(aus, "indicator: pixel (%d, %d) is %s, not %s (player %d)", pxl - px(x),
                       py - px(y), hex(bild.farbe(pxl, py)).c_str(), hex(sollFarbe).c_str(),
                       soll.spieler);
                return;
            }
        }
    }
}

// ---- the score panel ---------------------------------------------------------------------------

// The filled pixels of a bar's middle row, and the same for a bar position: a bar 86 px wide.
int balkenfuellung(const Bild& bild, int k) {
    const Rechteck b = px(anordnung::balken(k));
    int gefuellt = 0;
    for (int x = b.x; x < b.x + b.breite; ++x) {
        gefuellt += blaeulich(bild.farbe(x, b.mitteY()));
    }
    return gefuellt;
}

int erwarteteFuellung(int wert) {
    const Rechteck b = anordnung::balken(1);
    return px(b.x + wert * b.breite / 100) - px(b.x);
}

// Whether bar k shows its position, within a pixel.
bool balkenStimmt(const Bild& bild, int k, int wert) {
    return std::abs(balkenfuellung(bild, k) - erwarteteFuellung(wert)) <= 1;
}

bool balkenStimmen(const Bild& bild, const std::array<int, 7>& balken) {
    for (int k = 1; k <= 6; ++k) {
        if (!balkenStimmt(bild, k, balken[k])) {
            return false;
        }
    }
    return true;
}

void balkenPruefen(const Bild& bild, const Anzeige& soll, std::vector<std::string>& aus) {
    if (!soll.balkenWahl.empty()) {
        if (std::none_of(soll.balkenWahl.begin(), soll.balkenWahl.end(),
                         [&](const auto& balken) { return balkenStimmen(bild, balken); })) {
            melden(aus, "the bars show none of the %zu pictures the interrupted move drew",
                   soll.balkenWahl.size());
        }
        return;
    }
    for (int k = 1; k <= 6; ++k) {
        if (!balkenStimmt(bild, k, soll.balken[k])) {
            melden(aus, "bar %d: %d px filled, not %d (position %d)", k, balkenfuellung(bild, k),
                   erwarteteFuellung(soll.balken[k]), soll.balken[k]);
        }
    }
}

void beschriftungenPruefen(const Bild& bild, const Anzeige& soll, std::vector<std::string>& aus) {
    for (int k = 1; k <= 6; ++k) {
        if (!zeigtText(bild, px(anordnung::beschriftung(k)), soll.beschriftung[k])) {
            melden(aus, "label %d does not show \"%s\"", k, soll.beschriftung[k].c_str());
        }
    }
}

void legendePruefen(const Bild& bild, std::vector<std::string>& aus) {
    constexpr std::array<int, 6> oben = {0, 27, 54, 81, 108, 134};
    constexpr std::array<std::uint32_t, 6> scheiben = {0xfc0404, 0xfc04fc, 0x008000,
                                                       0x800080, 0xfcfc04, 0x444444};
    for (std::size_t i = 0; i < oben.size(); ++i) {
        const int x = px(anordnung::Image2.x + 10), y = px(anordnung::Image2.y + oben[i] + 10);
        if (bild.farbe(x, y) != scheiben[i]) {
            melden(aus, "legend disc %zu is %s, not %s", i + 1, hex(bild.farbe(x, y)).c_str(),
                   hex(scheiben[i]).c_str());
        }
    }
}

// Whether a spin button's arrow is drawn dark (usable) rather than grey.
bool pfeilAktiv(const Bild& bild, const Rechteck& knopf) {
    int dunkelste = 255;
    for (int y = knopf.y; y < knopf.y + knopf.hoehe; ++y) {
        for (int x = knopf.x; x < knopf.x + knopf.breite; ++x) {
            dunkelste = std::min(dunkelste, helligkeit(bild.farbe(x, y)));
        }
    }
    return dunkelste < 0x80;
}

void drehfeldPruefen(const Bild& bild, const Rechteck& feld, const char* name, int wert,
                     int kleinster, int groesster, std::vector<std::string>& aus) {
    const Rechteck text = px({feld.x + 3, feld.y + 3, 29, feld.hoehe - 6});
    if (!zeigtText(bild, text, std::to_string(wert))) {
        melden(aus, "spin edit %s does not show %d", name, wert);
    }
    if (pfeilAktiv(bild, px(anordnung::hoch(feld))) != (wert < groesster)) {
        melden(aus, "spin edit %s at %d: its up button is %s", name, wert,
               wert < groesster ? "greyed" : "not greyed");
    }
    if (pfeilAktiv(bild, px(anordnung::runter(feld))) != (wert > kleinster)) {
        melden(aus, "spin edit %s at %d: its down button is %s", name, wert,
               wert > kleinster ? "greyed" : "not greyed");
    }
}

bool angekreuzt(const Bild& bild, const Rechteck& box) {
    // The tick lies inside the 13 x 13 px indicator at the box's left, vertically centred.
    const Rechteck innen = px({box.x + 2, box.y + (box.hoehe - 13) / 2 + 2, 10, 10});
    int dunkel = 0;
    for (int y = innen.y; y < innen.y + innen.hoehe; ++y) {
        for (int x = innen.x; x < innen.x + innen.breite; ++x) {
            dunkel += helligkeit(bild.farbe(x, y)) < 100;
        }
    }
    return dunkel >= 8;
}

void kreuzPruefen(const Bild& bild, const Rechteck& box, const char* name, bool soll,
                  std::vector<std::string>& aus) {
    if (angekreuzt(bild, box) != soll) {
        melden(aus, "check box %s is %s", name, soll ? "clear" : "ticked");
    }
}

// ---- text by its ink ---------------------------------------------------------------------------

// Ink of a text in three strengths: 0 none, 1 a faint edge, 2 solid. Edges fall differently from
// renderer to renderer; solid ink on one side over no ink on the other is a different text.
struct Tinte {
    int breite = 0, hoehe = 0;
    std::vector<std::uint8_t> stufe;
    std::uint8_t an(int x, int y) const {
        return x >= 0 && y >= 0 && x < breite && y < hoehe ? stufe[y * breite + x] : 0;
    }
    bool leer() const { return std::find(stufe.begin(), stufe.end(), 2) == stufe.end(); }
};

// The ink of a w x h area from the coverage of its pixels (0 to 1), cropped to the solid ink.
template <class Deckung> Tinte tinte(int breite, int hoehe, Deckung deckung) {
    const auto stufeBei = [&](int x, int y) -> std::uint8_t {
        const double d = deckung(x, y);
        return d > 0.65 ? 2 : d > 0.2 ? 1 : 0;
    };
    int x0 = breite, y0 = hoehe, x1 = -1, y1 = -1;
    for (int y = 0; y < hoehe; ++y) {
        for (int x = 0; x < breite; ++x) {
            if (stufeBei(x, y) == 2) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    Tinte t;
    if (x1 < 0) {
        return t;
    }
    t.breite = x1 - x0 + 1;
    t.hoehe = y1 - y0 + 1;
    t.stufe.resize(static_cast<std::size_t>(t.breite) * t.hoehe);
    for (int y = 0; y < t.hoehe; ++y) {
        for (int x = 0; x < t.breite; ++x) {
            t.stufe[y * t.breite + x] = stufeBei(x0 + x, y0 + y);
        }
    }
    return t;
}

QFont qtSchrift(Schrift schrift) {
    if (schrift == Schrift::desktop) {
        return QGuiApplication::font();
    }
    // Sizes in points at 96 dpi, whatever the screen's: 9 pt is 12 px, 8 pt 11 px.
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(schrift == Schrift::verdana9 ? 12 : 11);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// A white picture to render an expected text on, 1000 x 30 of the layout's pixels at the test
// run's dpi: texts are drawn there as the scaled window draws them.
QImage leinwand() {
    const double faktor = dpi() / 96.0;
    QImage bild(px(1000), px(30), QImage::Format_RGB32);
    bild.setDevicePixelRatio(faktor);
    bild.fill(Qt::white);
    return bild;
}

const Tinte& sollTinte(const std::string& text, Schrift schrift) {
    static std::map<std::pair<std::string, Schrift>, Tinte> schon;
    auto [eintrag, neu] = schon.try_emplace({text, schrift});
    if (neu) {
        QImage bild = leinwand();
        QPainter maler(&bild);
        maler.setFont(qtSchrift(schrift));
        maler.setPen(Qt::black);
        maler.drawText(QPointF(4, 22), QString::fromStdString(text));
        maler.end();
        eintrag->second = tinte(bild.width(), bild.height(), [&](int x, int y) {
            return 1.0 - qGray(bild.pixel(x, y)) / 255.0;
        });
    }
    return eintrag->second;
}

// Pixels where one side has solid ink and the other none, with b's corner moved by (dx, dy).
int unterschied(const Tinte& a, const Tinte& b, int dx, int dy) {
    int anzahl = 0;
    const int breite = std::max(a.breite, b.breite + dx), hoehe = std::max(a.hoehe, b.hoehe + dy);
    for (int y = std::min(0, dy); y < hoehe; ++y) {
        for (int x = std::min(0, dx); x < breite; ++x) {
            const int s = a.an(x, y), t = b.an(x - dx, y - dy);
            anzahl += (s == 2 && t == 0) || (s == 0 && t == 2);
        }
    }
    return anzahl;
}

} // namespace

Punkt zellmitte(int spalte, int zeile, int groesse) {
    const Ursprung u = brettursprung(groesse);
    return {u.links + 40 * (spalte - 1) + 20, u.oben + 40 * (zeile - 1) + 20};
}

Spielstand spielstand(const Feld& feld, int groesse) {
    Spielstand s;
    for (int c = 1; c <= groesse; ++c) {
        for (int r = 1; r <= groesse; ++r) {
            const int eigner = feld[c][r] / 10, anzahl = feld[c][r] % 10;
            if (eigner >= 0 && eigner <= 8) {
                s.kugeln[eigner] += anzahl;
                if (eigner <= 6) {
                    s.gesamt += glyphenart(anzahl);
                }
            }
        }
    }
    s.balkenGesetzt = s.gesamt > 0;
    for (int k = 1; k <= 6; ++k) {
        if (s.balkenGesetzt) {
            // Rounded to the nearest integer, a half to the even one; a bar shows at most full.
            const double anteil = s.kugeln[k] * 100.0 / s.gesamt;
            s.balken[k] = std::min(100, static_cast<int>(std::nearbyint(anteil)));
        }
        s.beschriftung[k] = s.kugeln[k] > 0 ? std::to_string(s.kugeln[k]) : "---";
    }
    return s;
}

namespace {

// Whether the ink read from the screen is the ink of the expected text: the same size within a
// pixel, and at most one pixel apart when laid over it with a shift of up to a pixel.
bool gleicheTinte(const Tinte& ist, const Tinte& soll) {
    if (soll.leer() || ist.leer()) {
        return soll.leer() == ist.leer();
    }
    if (std::abs(ist.breite - soll.breite) > 1 || std::abs(ist.hoehe - soll.hoehe) > 1) {
        return false;
    }
    int best = 1 << 30;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            best = std::min(best, unterschied(ist, soll, dx, dy));
        }
    }
    return best <= 1;
}

} // namespace

bool zeigtText(const Bild& bild, const Rechteck& bereich, const std::string& text,
               Schrift schrift) {
    // Dark text on the light field, or light text on the selection's blue, within the selection.
    int markiert = 0, x0 = bereich.breite, x1 = -1, y0 = bereich.hoehe, y1 = -1;
    for (int y = 0; y < bereich.hoehe; ++y) {
        for (int x = 0; x < bereich.breite; ++x) {
            if (blaeulich(bild.farbe(bereich.x + x, bereich.y + y))) {
                ++markiert;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    const bool auswahl = markiert >= 15;
    // White text blends into the selection's blue most clearly in the red channel.
    int grundrot = 255;
    for (int y = y0; auswahl && y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            grundrot = std::min(grundrot, rot(bild.farbe(bereich.x + x, bereich.y + y)));
        }
    }
    const Tinte ist = tinte(bereich.breite, bereich.hoehe, [&](int x, int y) {
        const std::uint32_t f = bild.farbe(bereich.x + x, bereich.y + y);
        const bool innen = auswahl && x >= x0 && x <= x1 && y >= y0 && y <= y1;
        return innen ? (rot(f) - grundrot) / (255.0 - grundrot) : (240 - helligkeit(f)) / 240.0;
    });
    const Tinte& soll = sollTinte(text, schrift);
    return gleicheTinte(ist, soll);
}

bool zeigtMenuetext(const Bild& bild, const Rechteck& bereich, const std::string& text) {
    static std::map<std::string, Tinte> schon;
    auto [eintrag, neu] = schon.try_emplace(text);
    if (neu) {
        QImage muster = leinwand();
        QPainter maler(&muster);
        maler.setFont(qtSchrift(Schrift::desktop));
        maler.setPen(Qt::black);
        maler.drawText(QRect(4, 0, 990, 30),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                       QString::fromStdString(text));
        maler.end();
        eintrag->second = tinte(muster.width(), muster.height(), [&](int x, int y) {
            return 1.0 - qGray(muster.pixel(x, y)) / 255.0;
        });
    }
    const Tinte& soll = eintrag->second;
    const Tinte ist = tinte(bereich.breite, bereich.hoehe, [&](int x, int y) {
        return (240 - helligkeit(bild.farbe(bereich.x + x, bereich.y + y))) / 240.0;
    });
    return gleicheTinte(ist, soll);
}

std::optional<int> fokusrahmen(const Bild& bild) {
    // Blue pixels on the outline of a spin edit or the button, or on a check box's indicator.
    const auto ring = [&](const Rechteck& r) {
        int blau = 0;
        for (int i = 0; i < r.breite; ++i) {
            blau += blaeulich(bild.farbe(r.x + i, r.y)) +
                    blaeulich(bild.farbe(r.x + i, r.y + r.hoehe - 1));
        }
        for (int j = 0; j < r.hoehe; ++j) {
            blau += blaeulich(bild.farbe(r.x, r.y + j)) +
                    blaeulich(bild.farbe(r.x + r.breite - 1, r.y + j));
        }
        return blau;
    };
    const auto indikator = [&](const Rechteck& box) {
        return ring(px({box.x, box.y + (box.hoehe - 13) / 2, 13, 13}));
    };
    const int blau[] = {indikator(anordnung::CB8), indikator(anordnung::CB9),
                        ring(px(anordnung::r4)), ring(px(anordnung::r5)), ring(px(anordnung::D3))};
    std::optional<int> gefunden;
    for (int i = 0; i < 5; ++i) {
        if (blau[i] >= 10) {
            if (gefunden) {
                return -1; // two at once: no reading
            }
            gefunden = i + 1;
        }
    }
    return gefunden;
}

std::optional<int> windowsFokus(const Bild& bild) {
    const auto ring = [&](const Rechteck& r) {
        int blau = 0;
        for (int i = 0; i < r.breite; ++i) {
            blau += blaeulich(bild.farbe(r.x + i, r.y)) +
                    blaeulich(bild.farbe(r.x + i, r.y + r.hoehe - 1));
        }
        return blau;
    };
    // The selection's blue behind the value, left of the up-down buttons; or the caret, a dark
    // line of the text's whole height (a digit's stroke is shorter). The caret blinks: the reading
    // shows the focus while it is on.
    const auto auswahl = [&](const Rechteck& feld) {
        const Rechteck r = px({feld.x + 2, feld.y + 1, feld.breite - 18, feld.hoehe - 2});
        int blau = 0, marke = 0;
        for (int x = r.x; x < r.x + r.breite; ++x) {
            int folge = 0;
            for (int y = r.y; y < r.y + r.hoehe; ++y) {
                blau += blaeulich(bild.farbe(x, y));
                folge = helligkeit(bild.farbe(x, y)) < 110 ? folge + 1 : 0;
                marke = std::max(marke, folge);
            }
        }
        return blau >= 15 || marke >= px(13);
    };
    // The dotted line along the top of the frame around the text, right of the box.
    const auto punktiert = [&](const Rechteck& r) {
        int dunkel = 0;
        for (int x = px(r.x + 17); x < px(r.x + r.breite); ++x) {
            dunkel += helligkeit(bild.farbe(x, px(r.y + 1))) < 110;
        }
        return dunkel >= 10;
    };
    const bool gezeigt[] = {punktiert(anordnung::CB8), punktiert(anordnung::CB9),
                            auswahl(anordnung::r4), auswahl(anordnung::r5),
                            ring(px(anordnung::D3)) >= 10};
    std::optional<int> gefunden;
    for (int i = 0; i < 5; ++i) {
        if (gezeigt[i]) {
            if (gefunden) {
                return -1; // two at once: no reading
            }
            gefunden = i + 1;
        }
    }
    return gefunden;
}

std::vector<std::string> abweichungen(const Bild& bild, const Anzeige& soll, unsigned teile) {
    std::vector<std::string> aus;
    if (teile & brett) {
        brettPruefen(bild, soll, aus);
    }
    if (teile & anzeiger) {
        anzeigerPruefen(bild, soll, aus);
    }
    if (teile & balkenTeil) {
        balkenPruefen(bild, soll, aus);
    }
    if (teile & beschriftungen) {
        beschriftungenPruefen(bild, soll, aus);
    }
    if (teile & legendenTeil) {
        legendePruefen(bild, aus);
    }
    if (teile & drehfelder) {
        drehfeldPruefen(bild, anordnung::r4, "Spielfeld", soll.spielfeld, 5, 15, aus);
        drehfeldPruefen(bild, anordnung::r5, "Spieler", soll.spielerzahl, 2, 6, aus);
    }
    if (teile & kreuze) {
        kreuzPruefen(bild, anordnung::CB8, "Animation", soll.animation, aus);
        kreuzPruefen(bild, anordnung::CB9, "Computergegner", soll.computer, aus);
    }
    return aus;
}

unsigned massstabsteile() {
    return dpi() == 96 ? ~0u : brett | anzeiger | legendenTeil;
}

std::string hex(std::uint32_t farbe) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", farbe & 0xffffffu);
    return text;
}

} // namespace folvarix::bildschirm
