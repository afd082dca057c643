// The one game the program plays: its state, the move cycle, the cascade and the computer opponent.
#pragma once

#include "host.h"
#include "zufall.h"

#include <array>
#include <cstdint>
#include <optional>

namespace folvarix {

// Cell code: owner * 10 + balls. 0 is an empty cell without owner.
using Zellcode = std::int32_t;

constexpr int feldmass = 16;       // feld and besucht are 16 x 16, indices 0 to 15
constexpr int kleinsteGroesse = 5; // board side length, the range of the size spin edit
constexpr int groessteGroesse = 15;
constexpr int wenigsteSpieler = 2; // the range of the player-count spin edit
constexpr int meisteSpieler = 6;
constexpr int tiefengrenze = 120;     // an examination deeper than this falls back
constexpr int hoechsterZellcode = 69; // player 6 with 9 balls
constexpr int hoechsteKugelzahl = 9;  // the balls sit in one decimal digit

using Feld = std::array<std::array<Zellcode, feldmass>, feldmass>; // [column][row]

constexpr int besitzer(Zellcode code) {
    return code / 10;
}
constexpr int kugeln(Zellcode code) {
    return code % 10;
}

// A ball put on a cell for player p: the owner becomes p, whoever held the cell, and the balls
// grow by one. A cell never holds more than 9 balls, so a tenth ball is not added and the owner
// digit stays intact; the cell still changes owner and is still examined by the cascade.
constexpr Zellcode mitKugel(Zellcode code, int p) {
    const int b = kugeln(code);
    return p * 10 + (b < hoechsteKugelzahl ? b + 1 : b);
}

// Per-move scratch of one run of ziehen: the cells its cascades examined and their depth.
struct Zugspeicher {
    std::array<std::array<bool, feldmass>, feldmass> besucht{};
    std::int32_t tiefe = 0;
    // Board cells marked in besucht, counted for the board size in gezaehltFuer; recounted from
    // the flags if the size has changed since, so the test matches a scan of all flags.
    int besuchteZellen = 0;
    int gezaehltFuer = 0;

    void zuruecksetzen() { *this = Zugspeicher{}; }
};

class Spiel {
public:
    // The set-up at window creation: empty board, all players active, 15 x 15, four players,
    // player 1 to move, no moves. Draws nothing and does not seed the generator.
    explicit Spiel(Host& host);

    Spiel(const Spiel&) = delete;
    Spiel& operator=(const Spiel&) = delete;

    // New game; uhr is the clock value the generator is seeded from.
    void neuesspiel(std::uint32_t uhr);
    // The spin edits' changes: take the new value, then start a new game.
    void groesseAendern(int groesse, std::uint32_t uhr);
    void spielerzahlAendern(int spielerzahl, std::uint32_t uhr);
    // The same values without a new game, for a host that starts one afterwards; each throws
    // std::out_of_range, changing nothing, for a value outside the spin edit's range.
    void setzeGroesse(int groesse);
    void setzeSpielerzahl(int spielerzahl);

    // A move for the player to move on cell (spalte, zeile); any values, off-board ones are
    // refused.
    void ziehen(int spalte, int zeile);
    // Judge the position: winner, the human's defeat, elimination, passing the turn.
    void auswerten();
    // Examine cell (x, y) and spread it if full; calls outside the 16 x 16 arrays do nothing.
    void verteilen(Zugspeicher& speicher, int x, int y);
    // One turn for every active player 2 to spielerzahl.
    void computerzug(Zugspeicher& speicher);

    struct Zelle {
        int spalte;
        int zeile;
    };
    // The computer's greedy choice for player k, drawing from the generator; none when player k
    // has no cell with a ball and no cell is empty.
    std::optional<Zelle> computerwahl(int k);

    const Feld& feld() const { return feld_; }
    Zellcode feld(int spalte, int zeile) const;
    bool aktiv(int k) const;
    int groesse() const { return groesse_; }
    int spielerzahl() const { return spielerzahl_; }
    int spieler() const { return spieler_; }
    int zuege() const { return zuege_; }
    Zufall& zufall() { return zufall_; }

    void beobachten(Zugbeobachter* beobachter) { beobachter_ = beobachter; }

    // Fixtures for tests and the replay tool. Each checks its arguments and throws
    // std::out_of_range, changing nothing, when one lies outside the state's range.
    void setzeFeld(int spalte, int zeile, Zellcode code);
    void setzeSpieler(int spieler);
    void setzeZuege(int zuege);
    void setzeAktiv(int k, bool aktiv);

private:
    bool allesBesucht(Zugspeicher& speicher) const;
    void uebernehmeBrett();
    void zugZaehlen();
    void zugWeitergeben();

    Host& host_;
    Zugbeobachter* beobachter_ = nullptr;
    Zufall zufall_;

    Feld feld_{};
    std::array<bool, meisteSpieler + 1> aktiv_{}; // indices 1 to 6
    std::int32_t groesse_ = groessteGroesse;
    std::int32_t spielerzahl_ = 4;
    std::int32_t spieler_ = 1;
    std::int32_t zuege_ = 0;
};

} // namespace folvarix
