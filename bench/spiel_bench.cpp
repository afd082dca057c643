// Engine benchmarks: the heaviest single move, and whole games against the computer.
#include "selbstspiel.h"
#include "spiel.h"
#include "vollesbrett.h"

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
        folvarix::vollesBrett(spiel);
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
