/*
 * Checks a game state against its permitted ranges and describes the first violation in words. The
 * overload for a Spiel passes its parts to the other one, which joins the cell check with four
 * range checks. An empty string means no fault throughout.
 */
#include "invariante.h"

#include <limits>

namespace folvarix {

namespace {

std::string zellfehler(const Feld& feld) {
    // Covers the whole array, including index 0 and cells beyond the current board size.
    for (int spalte = 0; spalte < feldmass; ++spalte) {
        for (int zeile = 0; zeile < feldmass; ++zeile) {
            const Zellcode code = feld[spalte][zeile];
            if (code < 0 || code > hoechsterZellcode) {
                return "cell " + std::to_string(spalte) + "," + std::to_string(zeile) +
                       " holds code " + std::to_string(code);
            }
        }
    }
    return {};
}

std::string bereichsfehler(const char* name, int wert, int kleinster, int groesster) {
    // Both bounds are allowed: a groesse of 4 with bounds 5 and 15 gives "groesse is 4, outside 5
    // to 15".
    if (wert >= kleinster && wert <= groesster) {
        return {};
    }
    return std::string(name) + " is " + std::to_string(wert) + ", outside " +
           std::to_string(kleinster) + " to " + std::to_string(groesster);
}

} // namespace

std::string zustandsfehler(const Spiel& spiel) {
    return zustandsfehler(spiel.feld(), spiel.spieler(), spiel.groesse(), spiel.spielerzahl(),
                          spiel.zuege());
}

std::string zustandsfehler(const Feld& feld, int spieler, int groesse, int spielerzahl, int zuege) {
    // All five checks run before the loop starts; their order here decides which fault is
    // reported.
    for (const std::string& fehler :
         {zellfehler(feld), bereichsfehler("spieler", spieler, 1, meisteSpieler),
          bereichsfehler("groesse", groesse, kleinsteGroesse, groessteGroesse),
          bereichsfehler("spielerzahl", spielerzahl, wenigsteSpieler, meisteSpieler),
          bereichsfehler("zuege", zuege, 0, std::numeric_limits<std::int32_t>::max())}) {
        if (!fehler.empty()) {
            return fehler;
        }
    }
    return {};
}

} // namespace folvarix
