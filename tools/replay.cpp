// folvarix-replay: plays a script on the engine without a window and prints each state as JSON.
#include "selbstspiel.h"
#include "spiel.h"
#include "wiedergabe.h"

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using folvarix::ReplayHost;
using folvarix::Spiel;

// --bench: a fixed set of seeded games, one per board size and player count, the computer playing
// players 2 to 6 and every press taking its greedy choice for the player to move. Every state after
// a move is folded into a 64-bit FNV-1a hash, so a change in the game's behaviour changes the
// signature; the time taken is the tool's speed figure.
class Signatur {
public:
    void byte(std::uint8_t b) {
        wert_ ^= b;
        wert_ *= 1099511628211ull;
    }
    // Integers go in as four little-endian bytes, the same on every platform.
    void zahl(std::int32_t z) {
        const auto u = static_cast<std::uint32_t>(z);
        for (int i = 0; i < 4; ++i) {
            byte(static_cast<std::uint8_t>(u >> (8 * i)));
        }
    }
    void text(const std::string& t) {
        zahl(static_cast<std::int32_t>(t.size()));
        for (const char z : t) {
            byte(static_cast<std::uint8_t>(z));
        }
    }
    std::uint64_t wert() const { return wert_; }

private:
    std::uint64_t wert_ = 14695981039346656037ull;
};

void zustandHashen(Signatur& s, const Spiel& spiel, const ReplayHost& host) {
    for (const auto& spalte : spiel.feld()) {
        for (const folvarix::Zellcode code : spalte) {
            s.zahl(code);
        }
    }
    for (int k = 1; k <= folvarix::meisteSpieler; ++k) {
        s.byte(spiel.aktiv(k) ? 1 : 0);
    }
    s.zahl(spiel.spieler());
    s.zahl(spiel.zuege());
    s.zahl(spiel.groesse());
    s.zahl(spiel.spielerzahl());
    s.zahl(static_cast<std::int32_t>(host.meldungen.size()));
    for (const std::string& meldung : host.meldungen) {
        s.text(meldung);
    }
}

// One game to its first win; returns the moves made.
int messpartie(int groesse, int spielerzahl, Signatur& signatur) {
    ReplayHost host;
    host.computerAn = true;
    Spiel spiel(host);
    const auto saat = static_cast<std::uint32_t>(100 * groesse + spielerzahl);
    spiel.groesseAendern(groesse, saat);
    spiel.spielerzahlAendern(spielerzahl, saat);
    bool gewonnen = false;
    host.vergessen();
    return folvarix::selbstspiel(
        spiel, [&] { return gewonnen; },
        [&] {
            zustandHashen(signatur, spiel, host);
            for (const std::string& meldung : host.meldungen) {
                gewonnen = gewonnen || meldung.find("gewinnt") != std::string::npos;
            }
            host.vergessen();
        });
}

int messen() {
    const auto anfang = std::chrono::steady_clock::now();
    Signatur signatur;
    std::int64_t zuege = 0;
    for (int groesse = folvarix::kleinsteGroesse; groesse <= folvarix::groessteGroesse; ++groesse) {
        for (int k = folvarix::wenigsteSpieler; k <= folvarix::meisteSpieler; ++k) {
            zuege += messpartie(groesse, k, signatur);
        }
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - anfang);
    std::printf("moves: %" PRId64 " signature: %016" PRIx64 " ms: %lld\n", zuege, signatur.wert(),
                static_cast<long long>(ms.count()));
    return 0;
}

constexpr std::string_view aufruf = "usage: folvarix-replay [SCRIPT | --bench | --help]\n";

constexpr std::string_view hilfe = R"(
Plays SCRIPT (standard input without one) on the game engine, without a window, and prints each
state as one line of JSON. A script holds one command a line; blank lines and lines starting
with # do nothing. The commands marked (prints) print the state after them.

  size N            new game on an N x N board, N from 5 to 15 (prints)
  players N         new game with N players, 2 to 6 (prints)
  new               new game (prints)
  press C R         a move on column C, row R (prints)
  print             the state as it is (prints)
  computer on|off   "Computergegner" ticked or clear from now on
  animation on|off  "Animation" ticked or clear from now on
  seed S            clock value for every later new game, 0 to 4294967295
  set C R CODE      fixture: cell code CODE (0 to 69) on column C, row R (0 to 15)
  turn P            fixture: player P (1 to 6) is to move
  moves Z           fixture: Z moves have been made
  out K             fixture: player K (1 to 6) has left the game

A bad line stops the tool with a message naming the line, and exit status 2.

--bench plays a fixed set of seeded games and prints the moves made, a signature of every state
reached and the milliseconds taken.
)";

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--bench") {
        return messen();
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        if (!(std::cout << aufruf << hilfe << std::flush)) {
            std::cerr << "folvarix-replay: cannot write the help\n";
            return 2;
        }
        return 0;
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].starts_with('-'))) {
        std::cerr << aufruf << "folvarix-replay --help lists the script commands\n";
        return 2;
    }
    std::ifstream datei;
    if (!args.empty()) {
        datei.open(std::string(args[0]));
        if (!datei) {
            std::cerr << "folvarix-replay: cannot open " << args[0] << '\n';
            return 2;
        }
    }
    const int status = folvarix::abspielen(args.empty() ? std::cin : datei, stdout, std::cerr);
    // States that never reached their reader (a full disk, a closed pipe) are no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "folvarix-replay: cannot write the states\n";
        return 2;
    }
    return status;
}
