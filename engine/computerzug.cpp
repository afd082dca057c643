// The computer opponent: every player but player 1 adds a ball to one of its fullest cells.
#include "spiel.h"

#include <optional>

namespace folvarix {

namespace {

constexpr int schrittweite = 15;                        // index stride, whatever groesse is
constexpr int positionen = schrittweite * schrittweite; // wertung[1..225]

} // namespace

std::optional<Spiel::Zelle> Spiel::computerwahl(int k) {
    // 3. and 4. Candidates: empty cells score 0, own cells their balls, all else -1.
    std::array<int, positionen + 1> wertung;
    wertung.fill(-1);
    int bestwert = 0;
    for (int spalte = 1; spalte <= groesse_; ++spalte) {
        for (int zeile = 1; zeile <= groesse_; ++zeile) {
            const int i = (spalte - 1) * schrittweite + zeile;
            const Zellcode c = feld_[spalte][zeile];
            if (c == 0) {
                wertung[i] = 0;
            }
            if (besitzer(c) == k) {
                wertung[i] = kugeln(c);
                if (kugeln(c) > bestwert) {
                    bestwert = kugeln(c);
                }
            }
        }
    }

    // 5. to 7. Draw one of the best candidates, in column-then-row order.
    int anzahl = 0;
    for (int i = 1; i <= positionen; ++i) {
        anzahl += wertung[i] == bestwert ? 1 : 0;
    }
    const int d = zufall_.unter(anzahl);
    for (int i = 1, gesehen = 0; i <= positionen; ++i) {
        if (wertung[i] == bestwert && gesehen++ == d) {
            // 8.
            int zeile = i % schrittweite;
            if (zeile == 0) {
                zeile = schrittweite;
            }
            return Zelle{(i - 1) / schrittweite + 1, zeile};
        }
    }
    return std::nullopt;
}

void Spiel::computerzug(Zugspeicher& speicher) {
    const int letzter = spielerzahl_; // the loop's bound is taken once, as it starts
    for (int k = 2; k <= letzter; ++k) {
        if (!aktiv_[k]) { // 1.
            continue;
        }
        zugZaehlen(); // 2.

        if (const auto wahl = computerwahl(k)) {
            const auto [spalte, zeile] = *wahl;
            // 9. Player k moves as itself even when the turn is elsewhere (after a win, after
            // player 1's elimination, after the box was ticked mid-game): spieler becomes k for
            // this move, so the ball and the cells its cascade conquers are k's.
            spieler_ = k;
            feld_[spalte][zeile] = mitKugel(feld_[spalte][zeile], k);
            if (beobachter_ != nullptr) {
                beobachter_->computerSetzt(k, spalte, zeile);
            }

            // 10.
            speicher.zuruecksetzen();
            verteilen(speicher, spalte, zeile);
            auswerten();
        }

        // 11.
        host_.ereignisse();
        host_.zeichnen();
    }
}

} // namespace folvarix
