// Self-play for benchmarks and the replay tool's --bench: every press takes the computer's
// greedy choice for the player to move, and the computer plays its players after it.
#pragma once

#include "spiel.h"

namespace folvarix {

constexpr int selbstspielGrenze = 10000; // presses in one game; a safety net only

// Presses until gewonnen() holds, nothing is left to choose, or the limit; nachDemZug() runs
// after every press. Once player 1 is out, the presses play for whoever the turn names, so the
// game still goes on to a win. Returns the moves counted in the game.
template <class Gewonnen, class NachDemZug>
int selbstspiel(Spiel& spiel, Gewonnen gewonnen, NachDemZug nachDemZug) {
    for (int zug = 0; zug < selbstspielGrenze && !gewonnen(); ++zug) {
        const auto wahl = spiel.computerwahl(spiel.spieler());
        if (!wahl) {
            break;
        }
        spiel.ziehen(wahl->spalte, wahl->zeile);
        nachDemZug();
    }
    return spiel.zuege();
}

} // namespace folvarix
