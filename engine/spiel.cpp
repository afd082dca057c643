// Game state, new game, the move cycle and the judging of a position.
#include "spiel.h"

#include "invariante.h"

#include <cassert>
#include <limits>
#include <stdexcept>
#include <string>

namespace folvarix {

namespace {

bool imFeld(int i) {
    return i >= 0 && i < feldmass;
}

void pruefe(bool gueltig, const char* was) {
    if (!gueltig) {
        throw std::out_of_range(was);
    }
}

} // namespace

Spiel::Spiel(Host& host) : host_(host) {
    aktiv_.fill(true);
}

void Spiel::neuesspiel(std::uint32_t uhr) {
    zufall_.seed(uhr);
    zuege_ = 0;
    spieler_ = 1;
    feld_ = Feld{};
    aktiv_.fill(true);
    host_.zeichnen();
}

void Spiel::groesseAendern(int groesse, std::uint32_t uhr) {
    setzeGroesse(groesse);
    neuesspiel(uhr);
}

void Spiel::spielerzahlAendern(int spielerzahl, std::uint32_t uhr) {
    setzeSpielerzahl(spielerzahl);
    neuesspiel(uhr);
}

void Spiel::setzeGroesse(int groesse) {
    pruefe(groesse >= kleinsteGroesse && groesse <= groessteGroesse,
           "board size must lie between 5 and 15");
    groesse_ = groesse;
}

void Spiel::setzeSpielerzahl(int spielerzahl) {
    pruefe(spielerzahl >= wenigsteSpieler && spielerzahl <= meisteSpieler,
           "player count must lie between 2 and 6");
    spielerzahl_ = spielerzahl;
}

void Spiel::ziehen(int spalte, int zeile) {
    // 1. The range first; the cell is read only when it lies on the board.
    if (spalte < 1 || spalte > groesse_ || zeile < 1 || zeile > groesse_) {
        return;
    }
    Zellcode& zelle = feld_[spalte][zeile];
    if (zelle != 0 && besitzer(zelle) != spieler_) {
        return;
    }
    zugZaehlen();                       // 2.
    zelle = mitKugel(zelle, spieler_);  // 3.
    Zugspeicher speicher;               // 4. this run's own scratch, reset
    verteilen(speicher, spalte, zeile); // 5.
    auswerten();                        // 6.
    host_.zeichnen();                   // 7.
    if (host_.computergegner()) {       // 8.
        computerzug(speicher);
    }
    assert(zustandsfehler(*this).empty());
}

void Spiel::auswerten() {
    const int n = groesse_;

    // 1. Count the board cells of every owner.
    std::array<int, meisteSpieler + 1> anzahl{};
    for (int spalte = 1; spalte <= n; ++spalte) {
        for (int zeile = 1; zeile <= n; ++zeile) {
            ++anzahl[besitzer(feld_[spalte][zeile])];
        }
    }

    // 2. Full board.
    int sieger = 0;
    for (int k = 1; k <= meisteSpieler; ++k) {
        if (anzahl[k] == n * n) {
            sieger = k;
        }
    }

    // 3. Only once more moves have been made than there are players.
    const bool spaetphase = zuege_ > spielerzahl_;
    if (spaetphase) {
        int mitZellen = 0;
        int letzter = 0;
        for (int k = 1; k <= meisteSpieler; ++k) {
            if (anzahl[k] > 0) {
                ++mitZellen;
                letzter = k;
            }
        }
        if (mitZellen == 1) {
            sieger = letzter;
        }
        if (host_.computergegner() && anzahl[1] == 0) {
            host_.meldung("Sie haben gegen den Computer verloren! Neustart mittels Schalter");
        }
    }

    // 4. A winner keeps the turn.
    if (sieger > 0) {
        host_.meldung("Spieler " + std::to_string(sieger) + " gewinnt! Neustart mittels Schalter");
        return;
    }

    // 5. Elimination.
    if (spaetphase) {
        for (int k = 1; k <= meisteSpieler; ++k) {
            if (anzahl[k] == 0) {
                aktiv_[k] = false;
            }
        }
    }

    // 6.
    zugWeitergeben();
}

// The turn goes to the next active player, wrapping after spielerzahl. When no player up to
// spielerzahl is active any more (an emptied board can eliminate everybody), the search stops
// after one round instead of looping for ever.
void Spiel::zugWeitergeben() {
    for (int schritt = 0; schritt < spielerzahl_; ++schritt) {
        ++spieler_;
        if (spieler_ > spielerzahl_) {
            spieler_ = 1;
        }
        if (aktiv_[spieler_]) {
            return;
        }
    }
}

// zuege stops at its largest value instead of overflowing.
void Spiel::zugZaehlen() {
    if (zuege_ < std::numeric_limits<std::int32_t>::max()) {
        ++zuege_;
    }
}

Zellcode Spiel::feld(int spalte, int zeile) const {
    pruefe(imFeld(spalte) && imFeld(zeile), "cell index must lie between 0 and 15");
    return feld_[spalte][zeile];
}

bool Spiel::aktiv(int k) const {
    pruefe(k >= 1 && k <= meisteSpieler, "player must lie between 1 and 6");
    return aktiv_[k];
}

void Spiel::setzeFeld(int spalte, int zeile, Zellcode code) {
    pruefe(imFeld(spalte) && imFeld(zeile), "cell index must lie between 0 and 15");
    pruefe(code >= 0 && code <= hoechsterZellcode, "cell code must lie between 0 and 69");
    feld_[spalte][zeile] = code;
}

void Spiel::setzeSpieler(int spieler) {
    pruefe(spieler >= 1 && spieler <= meisteSpieler, "player must lie between 1 and 6");
    spieler_ = spieler;
}

void Spiel::setzeZuege(int zuege) {
    pruefe(zuege >= 0, "move count must not be negative");
    zuege_ = zuege;
}

void Spiel::setzeAktiv(int k, bool aktiv) {
    pruefe(k >= 1 && k <= meisteSpieler, "player must lie between 1 and 6");
    aktiv_[k] = aktiv;
}

} // namespace folvarix
