// The soundness of a game state, checked by the fuzzer, the monkey test of the window and, in
// debug builds, after every move.
#pragma once

#include "spiel.h"

#include <string>

namespace folvarix {

// Empty when the state is sound: every cell code 0 to 69 (balls 0 to 9, owner 0 to 6), the player
// to move 1 to 6, size and player count inside the spin edits' ranges, the move count not
// negative. Otherwise the first fault found, in words.
std::string zustandsfehler(const Spiel& spiel);
// The same for the parts of a state, for states the game's own setters would refuse.
std::string zustandsfehler(const Feld& feld, int spieler, int groesse, int spielerzahl, int zuege);

} // namespace folvarix
