// Test fixture: a game with a recording host, and boards written as text.
#pragma once

#include "spiel.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace folvarix::test {

// Records every host call; the check boxes and the event processing can be set per test.
struct Testhost : Host, Zugbeobachter {
    bool animationAn = false;
    bool computerAn = false;
    int zeichnenAufrufe = 0;
    int ereignisseAufrufe = 0;
    std::vector<std::string> meldungen;
    std::vector<std::array<int, 3>> computer; // [player, column, row] per computer ball
    std::function<void()> beiEreignissen;     // runs inside ereignisse, like a window handler

    void zeichnen() override { ++zeichnenAufrufe; }
    void meldung(const std::string& text) override { meldungen.push_back(text); }
    void ereignisse() override {
        ++ereignisseAufrufe;
        if (beiEreignissen) {
            beiEreignissen();
        }
    }
    bool animation() override { return animationAn; }
    bool computergegner() override { return computerAn; }
    void computerSetzt(int k, int spalte, int zeile) override {
        computer.push_back({k, spalte, zeile});
    }
    void vergessen() {
        zeichnenAufrufe = 0;
        ereignisseAufrufe = 0;
        meldungen.clear();
        computer.clear();
    }
};

// A game of the given size and player count, in its start state, with the host's record empty.
struct Partie {
    Testhost host;
    Spiel spiel{host};

    explicit Partie(int groesse = 5, int spielerzahl = 4) {
        spiel.beobachten(&host);
        spiel.groesseAendern(groesse, 0);
        spiel.spielerzahlAendern(spielerzahl, 0);
        host.vergessen();
    }

    // Lays out the board in play, one text line per row from the top, one code per column,
    // separated by blanks; "." stands for 0. Cells outside the board are left alone.
    void brett(const std::vector<std::string>& zeilen) {
        int zeile = 1;
        for (const std::string& text : zeilen) {
            std::istringstream woerter(text);
            std::string wort;
            int spalte = 1;
            while (woerter >> wort) {
                spiel.setzeFeld(spalte++, zeile, wort == "." ? 0 : std::stoi(wort));
            }
            ++zeile;
        }
    }

    // The board in play in the same notation, one blank between codes, for comparisons.
    std::vector<std::string> brett() const {
        std::vector<std::string> zeilen;
        const int n = spiel.groesse();
        for (int zeile = 1; zeile <= n; ++zeile) {
            std::string text;
            for (int spalte = 1; spalte <= n; ++spalte) {
                const Zellcode code = spiel.feld(spalte, zeile);
                text += spalte > 1 ? " " : "";
                text += code == 0 ? "." : std::to_string(code);
            }
            zeilen.push_back(text);
        }
        return zeilen;
    }

    // Every cell of the 16 x 16 arrays outside the board in play is still 0.
    bool ausserhalbLeer() const {
        const int n = spiel.groesse();
        for (int spalte = 0; spalte < feldmass; ++spalte) {
            for (int zeile = 0; zeile < feldmass; ++zeile) {
                const bool imBrett = spalte >= 1 && spalte <= n && zeile >= 1 && zeile <= n;
                if (!imBrett && spiel.feld(spalte, zeile) != 0) {
                    return false;
                }
            }
        }
        return true;
    }
};

} // namespace folvarix::test
