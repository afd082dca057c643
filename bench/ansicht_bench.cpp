// Window benchmarks on the offscreen platform: one complete redraw against its floor, a press to
// the finished picture, and the pace of an animated cascade.
#include "umurvo.h"
#include "vollesbrett.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using folvarix::Tnmurvo;

// The real window, but messages go nowhere: a win would otherwise wait for a click on OK.
class Messfenster : public Tnmurvo {
public:
    Messfenster() {
        show();
        QCoreApplication::processEvents();
    }
    void meldung(const std::string&) override {}
};

// Runs the benchmark's loop and returns its wall-clock seconds per iteration: the real time the
// library measures too, but keeps from the benchmark, which needs it for a ratio.
template <class Schritt> double sekundenProDurchlauf(benchmark::State& state, Schritt schritt) {
    const auto anfang = std::chrono::steady_clock::now();
    for (auto _ : state) {
        schritt();
    }
    const std::chrono::duration<double> dauer = std::chrono::steady_clock::now() - anfang;
    return dauer.count() / static_cast<double>(state.iterations());
}

// The floor for the same picture: an area of the board area's size, in the same place, made
// white and put on screen, with nothing drawn.
class WeisseFlaeche : public QWidget {
public:
    explicit WeisseFlaeche(QWidget* eltern) : QWidget(eltern) {
        setAttribute(Qt::WA_OpaquePaintEvent); // like the board area: nothing below is painted
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// The floor's time of its last run, for the ratio that BM_zeichnen reports; it runs first.
double bodenzeit = 0;

void BM_Bildboden(benchmark::State& state) {
    Messfenster w;
    WeisseFlaeche boden(w.P7);
    boden.setGeometry(w.PB1->geometry());
    w.PB1->hide();
    boden.show();
    bodenzeit = sekundenProDurchlauf(state, [&] { boden.repaint(); });
}
BENCHMARK(BM_Bildboden)->Unit(benchmark::kMicrosecond);

// One complete zeichnen of a board showing 675 balls: every cell a three-ball glyph, the owners
// taking turns so that every colour and both square fills appear.
void BM_zeichnen(benchmark::State& state) {
    Messfenster w;
    for (int c = 1; c <= 15; ++c) {
        for (int r = 1; r <= 15; ++r) {
            w.spiel().setzeFeld(c, r, 10 * (1 + (c + r) % 6) + 3);
        }
    }
    const double zeit = sekundenProDurchlauf(state, [&] { w.zeichnen(); });
    // A counter, so that the ratio is in every output format; the console adds it as a line too.
    if (bodenzeit > 0) {
        state.counters["x_BM_Bildboden"] = zeit / bodenzeit;
    }
}
BENCHMARK(BM_zeichnen)->Unit(benchmark::kMicrosecond);

// The worst press with animation off: the corner of a full 15 x 15 board, whose cascade takes
// the whole board, through the window's mouse handler to the finished picture on screen.
void BM_Druck_bis_Bild(benchmark::State& state) {
    Messfenster w;
    for (auto _ : state) {
        folvarix::vollesBrett(w.spiel());
        const auto anfang = std::chrono::steady_clock::now();
        w.PB1MouseDown(QPoint(96, 56));
        const auto ende = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ende - anfang).count());
    }
}
BENCHMARK(BM_Druck_bis_Bild)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An animated cascade along the top edge: every cell of row 1 holds two balls, so a press on the
// corner hands a ball on from cell to cell. Each examined cell with two or more balls is one
// animated redraw, held for the pace; the overshoot is what drawing and events add to that.
void BM_Animationstakt(benchmark::State& state) {
    Messfenster w;
    w.CB8->setChecked(true);
    double ueberschuss = 0;
    int bilder = 0;
    for (auto _ : state) {
        w.spiel().neuesspiel(0);
        for (int c = 2; c <= 14; ++c) {
            w.spiel().setzeFeld(c, 1, 12);
        }
        w.spiel().setzeFeld(1, 1, 11);
        w.spiel().setzeFeld(15, 1, 11);

        // Count the redraws the cascade asks for on an engine-only twin of the position.
        struct Zaehler : folvarix::Host {
            int bilder = 0;
            void zeichnen() override { ++bilder; }
            void meldung(const std::string&) override {}
            void ereignisse() override {}
            bool animation() override { return true; }
            bool computergegner() override { return false; }
        } zaehler;
        folvarix::Spiel zwilling(zaehler);
        for (int c = 1; c <= 15; ++c) {
            zwilling.setzeFeld(c, 1, w.spiel().feld(c, 1));
        }
        zwilling.ziehen(1, 1);
        bilder = zaehler.bilder - 1; // the last is the move's own redraw

        QElapsedTimer uhr;
        uhr.start();
        w.PB1MouseDown(QPoint(96, 56));
        const double ms = static_cast<double>(uhr.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        const double soll = bilder * Tnmurvo::animationstakt;
        ueberschuss = (ms - soll) / soll * 100;
    }
    state.counters["Bilder"] = bilder;
    state.counters["Ueberschuss_%"] = ueberschuss;
}
BENCHMARK(BM_Animationstakt)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
