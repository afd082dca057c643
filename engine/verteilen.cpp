// The cascade: a full cell empties and hands one ball to each neighbour, depth first.
#include "spiel.h"

namespace folvarix {

namespace {

struct Nachbarn {
    int anzahl = 0;
    std::array<Spiel::Zelle, 4> zellen{};
};

// The first matching row of the position table, tested in order; none when the cell keeps its
// balls. Corners and edges are told apart by b alone, so after a fallback an overfull corner or
// edge cell spreads by the rule of a larger position, with neighbours off the board.
Nachbarn nachbarnFuer(int b, int x, int y, int n) {
    if (b == 2) {
        if (x == 1 && y == 1) {
            return {2, {{{1, 2}, {2, 1}}}};
        }
        if (x == n && y == 1) {
            return {2, {{{n, 2}, {n - 1, 1}}}};
        }
        if (x == n && y == n) {
            return {2, {{{n, n - 1}, {n - 1, n}}}};
        }
        if (x == 1 && y == n) {
            return {2, {{{1, n - 1}, {2, n}}}};
        }
        return {};
    }
    if (b == 3) {
        if (x == 1) {
            return {3, {{{1, y - 1}, {1, y + 1}, {2, y}}}};
        }
        if (x == n) {
            return {3, {{{n, y - 1}, {n, y + 1}, {n - 1, y}}}};
        }
        if (y == 1) {
            return {3, {{{x - 1, 1}, {x + 1, 1}, {x, 2}}}};
        }
        if (y == n) {
            return {3, {{{x - 1, n}, {x + 1, n}, {x, n - 1}}}};
        }
        return {};
    }
    if (b >= 4) {
        return {4, {{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}}};
    }
    return {};
}

bool imFeld(int spalte, int zeile) {
    return spalte >= 0 && spalte < feldmass && zeile >= 0 && zeile < feldmass;
}

bool imBrett(int spalte, int zeile, int n) {
    return spalte >= 1 && spalte <= n && zeile >= 1 && zeile <= n;
}

} // namespace

void Spiel::verteilen(Zugspeicher& speicher, int x, int y) {
    if (!imFeld(x, y)) {
        return;
    }
    const int b = kugeln(feld_[x][y]); // 1. taken once, before any events run

    // 2. Mark the cell; the count of marked board cells stands in for a scan of all flags.
    bool& besucht = speicher.besucht[x][y];
    if (!besucht && speicher.gezaehltFuer == groesse_ && imBrett(x, y, groesse_)) {
        ++speicher.besuchteZellen;
    }
    besucht = true;

    // 3. and 4.
    const bool allesGesehen = allesBesucht(speicher);
    ++speicher.tiefe;

    // 5. Fallback: the mover takes the whole board and this cell does not spread.
    if (allesGesehen || speicher.tiefe > tiefengrenze) {
        uebernehmeBrett();
        return;
    }

    if (b > 1) {                 // 6.
        host_.ereignisse();      // 7.
        if (host_.animation()) { // 8. the picture shows the cell before it spreads
            host_.zeichnen();
        }
        // 9. Spreading; groesse and spieler are read afresh, the events may have changed them.
        const Nachbarn nachbarn = nachbarnFuer(b, x, y, groesse_);
        if (nachbarn.anzahl > 0) {
            feld_[x][y] = 0;
        }
        for (int i = 0; i < nachbarn.anzahl; ++i) {
            const auto [spalte, zeile] = nachbarn.zellen[i];
            // A neighbour outside the 16 x 16 arrays (index -1 or 16) names no cell: its ball is
            // dropped and it is not examined.
            if (!imFeld(spalte, zeile)) {
                continue;
            }
            feld_[spalte][zeile] = mitKugel(feld_[spalte][zeile], spieler_);
            verteilen(speicher, spalte, zeile);
        }
    }

    --speicher.tiefe; // 10.
}

// True when every board cell, columns and rows 1 to groesse, has been examined in this cascade.
bool Spiel::allesBesucht(Zugspeicher& speicher) const {
    const int n = groesse_;
    if (speicher.gezaehltFuer != n) {
        speicher.besuchteZellen = 0;
        for (int spalte = 1; spalte <= n; ++spalte) {
            for (int zeile = 1; zeile <= n; ++zeile) {
                speicher.besuchteZellen += speicher.besucht[spalte][zeile] ? 1 : 0;
            }
        }
        speicher.gezaehltFuer = n;
    }
    return speicher.besuchteZellen == n * n;
}

void Spiel::uebernehmeBrett() {
    const int n = groesse_;
    for (int spalte = 1; spalte <= n; ++spalte) {
        for (int zeile = 1; zeile <= n; ++zeile) {
            Zellcode& code = feld_[spalte][zeile];
            code = kugeln(code) + spieler_ * 10;
        }
    }
}

} // namespace folvarix
