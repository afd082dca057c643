// Engine benchmarks: the heaviest single move, and whole games against the computer.
#include "selbstspiel.h"
#include "spiel.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>

namespace {

using folvarix::Spiel;

// A host with nothing behind it: no window, no animation, no computer opponent.
class StillerHost : public folvarix::Host {
public:
    void zeichnen() override {}
    void meldung(const std::string&) override {}
    void ereignisse() override {}
    bool animation() override { return false; }
    bool computergegner() override { return false; }
};

// The balls a cell of an n x n board spreads at: its number of neighbours.
int kapazitaet(int spalte, int zeile, int n) {
    const int raender = (spalte == 1 || spalte == n ? 1 : 0) + (zeile == 1 || zeile == n ? 1 : 0);
    return 4 - raender;
}

// Every cell one ball short of spreading, all of them player 1's: the cascade does the same work
// whoever owns the cells (each ball it hands on goes to the mover), and a single owner keeps the
// corner a legal move for player 1.
void vollesBrett(Spiel& spiel) {
    const int n = spiel.groesse();
    for (int spalte = 1; spalte <= n; ++spalte) {
        for (int zeile = 1; zeile <= n; ++zeile) {
            spiel.setzeFeld(spalte, zeile, 10 + kapazitaet(spalte, zeile, n) - 1);
        }
    }
    spiel.setzeSpieler(1);
    spiel.setzeZuege(0);
}

// One move on the corner of a full 15 x 15 board: the whole cascade and the evaluation.
// Spiel cannot be copied, so the board is rebuilt with setzeFeld before every move (about half
// a microsecond). PauseTiming/ResumeTiming would cost several times that per iteration, and part
// of it lands inside the measurement; timing the move alone with the steady clock costs two clock
// reads (some tens of nanoseconds), so that is the time reported (manual time).
void BM_ziehen_volles_Brett(benchmark::State& state) {
    StillerHost host;
    Spiel spiel(host);
    spiel.groesseAendern(folvarix::groessteGroesse, 0);
    for (auto _ : state) {
        vollesBrett(spiel);
        const auto anfang = std::chrono::steady_clock::now();
        spiel.ziehen(1, 1);
        const auto ende = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ende - anfang).count());
        if (spiel.zuege() != 1) {
            state.SkipWithError("the corner move was refused");
            break;
        }
    }
}
BENCHMARK(BM_ziehen_volles_Brett)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A host for whole games: the computer plays players 2 to 6 and the first win is noted.
class PartieHost : public StillerHost {
public:
    bool gewonnen = false;

    void meldung(const std::string& text) override {
        if (text.find("gewinnt") != std::string::npos) {
            gewonnen = true;
        }
    }
    bool computergegner() override { return true; }
};

// Whole games on 15 x 15 with six players, a different fixed seed for each iteration.
void BM_Partie(benchmark::State& state) {
    PartieHost host;
    Spiel spiel(host);
    spiel.groesseAendern(folvarix::groessteGroesse, 0);
    spiel.spielerzahlAendern(folvarix::meisteSpieler, 0);
    std::uint32_t saat = 0;
    double zuege = 0;
    for (auto _ : state) {
        host.gewonnen = false;
        spiel.neuesspiel(saat++);
        zuege += folvarix::selbstspiel(
            spiel, [&] { return host.gewonnen; }, [] {});
    }
    state.counters["Zuege/s"] = benchmark::Counter(zuege, benchmark::Counter::kIsRate);
    state.counters["Zuege/Partie"] = benchmark::Counter(zuege, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Partie)->Unit(benchmark::kMillisecond);

} // namespace
