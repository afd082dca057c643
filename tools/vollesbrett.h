// The heaviest position: every board cell one ball short of spreading.
#pragma once

#include "spiel.h"

namespace folvarix {

// Every cell one ball short of spreading, all of them player 1's, player 1 to move at the start
// of a game: the cascade does the same work whoever owns the cells (each ball it hands on goes to
// the mover), and a single owner keeps the corner a legal move for player 1.
inline void vollesBrett(Spiel& spiel) {
    const int n = spiel.groesse();
    for (int spalte = 1; spalte <= n; ++spalte) {
        for (int zeile = 1; zeile <= n; ++zeile) {
            const int raender = (spalte == 1 || spalte == n) + (zeile == 1 || zeile == n);
            spiel.setzeFeld(spalte, zeile, 10 + 3 - raender); // capacity 4 - raender, less one
        }
    }
    spiel.setzeSpieler(1);
    spiel.setzeZuege(0);
}

} // namespace folvarix
