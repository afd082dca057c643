// The real program on a real display: real input through the X server, the screen read back and
// compared with what the engine and the window's rules say it must show.
#include "pruefstand.h"

#include <QGuiApplication>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <thread>

using namespace folvarix::bildschirm;

namespace {

XServer* server = nullptr;

// Brings the focus to a control by Tab, from where the model says it is, and makes sure a ball
// lies on the board, so that a new game would show.
void vorbereiten(Pruefstand& p, Fokus ziel) {
    if (p.modell().spiel().feld() == folvarix::Feld{}) {
        p.zelle(2, 2);
    }
    while (p.modell().fokus() != ziel) {
        p.taste(Taste::tab);
    }
}

// After an action: the screen must show what the model says; a program that ended must have
// ended with status 0, and is started afresh.
void pruefen(Pruefstand& p, const std::string& was) {
    if (p.modell().beendet()) {
        const auto status = p.programm().warteAufEnde(5000ms);
        EXPECT_EQ(status, std::optional<int>(0)) << was << ": the program did not end with 0";
        p.neustart();
        return;
    }
    auto unterschiede = p.abwarten();
    // Every focus change here comes from the keyboard, so the focused control shows it.
    const auto fokus = fokusrahmen(p.programm().bild());
    const int sollFokus = static_cast<int>(p.modell().fokus());
    if (fokus.value_or(0) != sollFokus) {
        unterschiede.push_back("the focus is on " + std::to_string(fokus.value_or(0)) +
                               ", not on " + name(p.modell().fokus()));
    }
    EXPECT_EQ(zusammen(unterschiede), "") << was;
    if (!unterschiede.empty()) {
        p.neustart(); // go on from a known state
    }
}

TEST(Tasten, EveryKeyAloneAndWithEachModifierFromEveryControl) {
    server->auswahlSetzen("7"); // a valid value, should pasting ever reach a spin edit
    Pruefstand p(*server);
    for (const Fokus fokus : fokuskette) {
        for (const Taste taste : alleTasten) {
            for (const unsigned mod : {keiner, shift, strg, alt}) {
                vorbereiten(p, fokus);
                p.taste(taste, mod);
                pruefen(p, std::string(name(fokus)) + ": " + modifikatorname(mod) + name(taste));
            }
        }
    }
}

struct Ziel {
    const char* name;
    int x, y;
};

// Every place of the window a player clicks, with each button, alone and with each modifier.
// After each click a Tab shows, by the control that then shows the focus, where the click put it.
TEST(Maus, EveryButtonAloneAndWithEachModifierOnEveryControl) {
    const Punkt zelle = zellmitte(3, 3, 15);
    const Ziel ziele[] = {
        {"a cell", zelle.x, zelle.y},
        {"the board area beside the board", 230, 600},
        {"Neues Spiel", 92, 40},
        {"the Spielfeld field", 105, 83},
        {"the Spielfeld up button", 136, 78},
        {"the Spielfeld down button", 136, 87},
        {"the Spieler field", 105, 111},
        {"the Spieler up button", 136, 106},
        {"the Spieler down button", 136, 115},
        {"the Animation box", 22, 152},
        {"the Animation text", 60, 152},
        {"the Computergegner box", 22, 168},
        {"the Computergegner text", 80, 168},
        {"the rules text", 60, 250},
        {"the panel beside the spin edits", 170, 120},
        {"the panel below the score", 100, 600},
        {"the score heading", 60, 393},
        {"the legend", 26, 418},
        {"a score bar", 130, 422},
        {"the menu bar beside Ende", 300, -9},
        {"Ende", anordnung::endeX, anordnung::endeY},
    };
    server->auswahlSetzen("7");
    Pruefstand p(*server);
    for (const Ziel& ziel : ziele) {
        for (const int knopf : {1, 2, 3}) {
            for (const unsigned mod : {keiner, shift, strg, alt}) {
                if (knopf == 3 && std::string(ziel.name) == "the rules text") {
                    continue; // its context menu has a test of its own
                }
                vorbereiten(p, Fokus::Memo2);
                const std::string was = std::string(modifikatorname(mod)) + "button " +
                                        std::to_string(knopf) + " on " + ziel.name;
                p.klick(ziel.x, ziel.y, knopf, mod);
                if (!p.modell().meldungen().empty()) {
                    EXPECT_EQ(zusammen(p.meldungenBeantworten()), "") << was;
                }
                if (p.modell().beendet()) {
                    pruefen(p, was);
                    continue;
                }
                p.taste(Taste::tab);
                pruefen(p, was + ", then Tab");
            }
        }
    }
}

TEST(Tasten, TabAndShiftTabFollowTheFormsOrderAndShowTheFocus) {
    Pruefstand p(*server);
    // From the start the focus rests on the rules text, which shows no frame.
    const std::array<int, 6> vor = {1, 2, 3, 4, 5, 0};
    for (const int erwartet : vor) {
        p.taste(Taste::tab);
        p.programm().abgleichen();
        EXPECT_EQ(fokusrahmen(p.programm().bild()).value_or(0), erwartet);
    }
    for (auto i = vor.size(); i-- > 0;) {
        p.taste(Taste::tab, shift);
        p.programm().abgleichen();
        EXPECT_EQ(fokusrahmen(p.programm().bild()).value_or(0), vor[(i + 5) % 6]);
    }
}

// ---- the faults that were found on the real display --------------------------------------------

// Every player holds five balls: each bar must be a quarter full, though each move changes the
// shares by less than a chunk of the bar's groove.
TEST(Fehler, SmallChangesOfTheSharesReachTheBars) {
    Pruefstand p(*server);
    for (int zeile = 3; zeile <= 11; zeile += 2) {
        for (int k = 1; k <= 4; ++k) {
            p.zelle(2 + 2 * k, zeile);
            EXPECT_EQ(zusammen(p.abwarten(balkenTeil | beschriftungen)), "") << "row " << zeile;
        }
    }
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(p.modell().anzeige().balken[k], 25);
    }
}

// Return and keypad Enter in a spin edit, focused by the keyboard or the mouse, leave the game and
// the value alone; on the focused "Neues Spiel" they click it.
TEST(Fehler, EnterInASpinEditKeepsTheGame) {
    Pruefstand p(*server);
    p.zelle(4, 4);
    for (const Taste enter : {Taste::enter, Taste::kpEnter}) {
        vorbereiten(p, Fokus::r4);
        p.taste(enter);
        pruefen(p, std::string("Tab to Spielfeld, ") + name(enter));
        p.klick(105, 111); // into the Spieler field
        p.taste(enter);
        pruefen(p, std::string("click on Spieler, ") + name(enter));
        ASSERT_NE(p.modell().spiel().feld(), folvarix::Feld{});
    }
    vorbereiten(p, Fokus::D3);
    p.taste(Taste::enter);
    pruefen(p, "Return on Neues Spiel");
    EXPECT_EQ(p.modell().spiel().feld(), folvarix::Feld{});
}

// The rules text fits its box: it shows all thirteen lines from the top, and no key and no turn
// of the wheel scrolls a line away.
TEST(Fehler, TheRulesTextStaysWholeAndInPlace) {
    const char* const zeilen[] = {
        "Abwechselnd ist auf ein",
        "eigenes oder leeres Feld eine",
        "Kugel zu platzieren.",
        "Befinden sich 4 Kugeln (in",
        "Randfeldern 3, in Eckfeldern",
        "2) in einem Feld, werden",
        "diese auf die Nachbarfelder",
        "verteilt und dieses Feld von",
        "aktuellen Spieler",
        "eingenommen.",
        "Ziel ist es, alle Felder",
        "einzunehmen bzw.",
        "gegnerische zu löschen!",
    };
    const auto ganz = [&](const Bild& bild) {
        std::string fehlt;
        for (int i = 0; i < 13; ++i) {
            // Verdana 8 pt, 11 px, a line every 13 px, inside a 4 px margin.
            if (!zeigtText(bild, {anordnung::Memo2.x + 2, anordnung::Memo2.y + 4 + 13 * i, 175, 13},
                           zeilen[i], 11)) {
                fehlt += std::string(" \"") + zeilen[i] + "\"";
            }
        }
        return fehlt;
    };
    Pruefstand p(*server);
    p.programm().abgleichen();
    EXPECT_EQ(ganz(p.programm().bild()), "");
    p.klick(60, 250);
    for (const Taste t : {Taste::runter, Taste::bildRunter, Taste::ende, Taste::runter}) {
        p.taste(t, t == Taste::ende ? strg : keiner);
    }
    p.klick(60, 250, 5); // the wheel, turned down
    p.klick(60, 250, 5);
    p.programm().abgleichen();
    EXPECT_EQ(ganz(p.programm().bild()), "");
}

// The rules text has the usual menu of a read-only text; Escape closes only that menu.
TEST(Maus, TheRulesTextsMenuClosesByEscapeAlone) {
    Pruefstand p(*server);
    p.zelle(5, 5);
    p.klick(60, 250, 3);
    ASSERT_TRUE(p.programm().warteAufNebenfenster(1)) << "no menu";
    p.programm().taste(XK_Escape);
    EXPECT_TRUE(p.programm().warteAufNebenfenster(0)) << "the menu stays open";
    pruefen(p, "right click on the rules text, then Escape");
    EXPECT_TRUE(p.programm().laeuft());
}

// ---- the board and the score panel -------------------------------------------------------------

TEST(Brett, EverySizeFromFifteenToFiveAndBackWithBallsInItsCorners) {
    Pruefstand p(*server);
    const auto ecken = [&](const std::string& was) {
        const int n = p.modell().spiel().groesse();
        p.zelle(1, 1);
        p.zelle(n, n);
        pruefen(p, was + ", balls in the corners");
    };
    ecken("15");
    for (int n = 14; n >= 5; --n) {
        p.klick(136, 87); // Spielfeld down
        pruefen(p, "down to " + std::to_string(n));
        ecken(std::to_string(n));
    }
    for (int n = 6; n <= 15; ++n) {
        p.klick(136, 78); // Spielfeld up
        pruefen(p, "up to " + std::to_string(n));
    }
}

// Games found with the engine so that, between them, some bar stands at every position from 0 to
// 100 after some move; played by clicks, every move checked on the screen.
struct Partie {
    int groesse, spielerzahl;
    std::vector<folvarix::Spiel::Zelle> zuege;
};

// Plays a game without a window, noting a win.
struct StillerHost : folvarix::Host {
    bool gewonnen = false;
    void zeichnen() override {}
    void meldung(const std::string& text) override {
        gewonnen = gewonnen || text.find("gewinnt") != std::string::npos;
    }
    void ereignisse() override {}
    bool animation() override { return false; }
    bool computergegner() override { return false; }
};

std::vector<Partie> balkenpartien() {
    struct Kandidat {
        Partie partie;
        std::vector<std::set<int>> werte; // the bar positions after each move
    };
    std::mt19937 zufall(20261216);
    std::vector<Kandidat> kandidaten;
    for (int i = 0; i < 300; ++i) {
        StillerHost host;
        folvarix::Spiel spiel(host);
        Kandidat k{{5 + static_cast<int>(zufall() % 6), 2 + static_cast<int>(zufall() % 5), {}},
                   {}};
        spiel.groesseAendern(k.partie.groesse, 0);
        spiel.spielerzahlAendern(k.partie.spielerzahl, 0);
        for (int zug = 0; zug < 400 && !host.gewonnen; ++zug) {
            // Half the moves on a random cell of the player's, half on its fullest.
            std::vector<folvarix::Spiel::Zelle> erlaubt;
            for (int c = 1; c <= spiel.groesse(); ++c) {
                for (int r = 1; r <= spiel.groesse(); ++r) {
                    const int code = spiel.feld(c, r);
                    if (code == 0 || code / 10 == spiel.spieler()) {
                        erlaubt.push_back({c, r});
                    }
                }
            }
            const auto gierig = spiel.computerwahl(spiel.spieler());
            if (erlaubt.empty() || !gierig) {
                break;
            }
            const auto wahl = zufall() % 2 ? *gierig : erlaubt[zufall() % erlaubt.size()];
            spiel.ziehen(wahl.spalte, wahl.zeile);
            k.partie.zuege.push_back(wahl);
            const Spielstand stand = spielstand(spiel.feld(), spiel.groesse());
            k.werte.emplace_back(stand.balken.begin() + 1, stand.balken.end());
        }
        kandidaten.push_back(std::move(k));
    }
    // Greedily the game, cut after its last new position, that adds most positions per move.
    std::set<int> gedeckt;
    std::vector<Partie> gewaehlt;
    for (;;) {
        const Kandidat* bester = nullptr;
        std::size_t besteLaenge = 0, besterGewinn = 0;
        for (const Kandidat& k : kandidaten) {
            std::set<int> neu;
            std::size_t laenge = 0;
            for (std::size_t m = 0; m < k.werte.size(); ++m) {
                for (const int w : k.werte[m]) {
                    if (!gedeckt.count(w) && neu.insert(w).second) {
                        laenge = m + 1;
                    }
                }
            }
            if (!neu.empty() &&
                (bester == nullptr || neu.size() * besteLaenge > besterGewinn * laenge)) {
                bester = &k, besteLaenge = laenge, besterGewinn = neu.size();
            }
        }
        if (bester == nullptr) {
            break;
        }
        for (std::size_t m = 0; m < besteLaenge; ++m) {
            gedeckt.insert(bester->werte[m].begin(), bester->werte[m].end());
        }
        Partie p = bester->partie;
        p.zuege.resize(besteLaenge);
        gewaehlt.push_back(p);
    }
    EXPECT_EQ(gedeckt.size(), 101u) << "the games do not reach every bar position";
    return gewaehlt;
}

// Clicks a spin edit's button until it shows the value.
void einstellen(Pruefstand& p, Fokus feld, int wert) {
    const Rechteck r = feld == Fokus::r4 ? anordnung::r4 : anordnung::r5;
    const auto ist = [&] {
        const Anzeige a = p.modell().anzeige();
        return feld == Fokus::r4 ? a.spielfeld : a.spielerzahl;
    };
    while (ist() != wert) {
        const Rechteck knopf = ist() < wert ? anordnung::hoch(r) : anordnung::runter(r);
        p.klick(knopf.mitteX(), knopf.mitteY());
    }
}

TEST(Balken, EveryPositionFromNoneToFullIsDrawnAsTheShare) {
    Pruefstand p(*server);
    for (const Partie& partie : balkenpartien()) {
        einstellen(p, Fokus::r4, partie.groesse);
        einstellen(p, Fokus::r5, partie.spielerzahl);
        p.klick(92, 40); // a new game: the labels show "---", the bars stay as they were
        pruefen(p, "new game");
        for (const auto& zug : partie.zuege) {
            p.zelle(zug.spalte, zug.zeile);
            EXPECT_EQ(zusammen(p.meldungenBeantworten()), "");
            pruefen(p, "a move on " + std::to_string(partie.groesse) + " with " +
                           std::to_string(partie.spielerzahl) + " players");
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // One X server for every test. The texts this process renders for comparison are rendered
    // for the same server, so with the same font settings as the program's.
    XServer x;
    server = &x;
    qputenv("DISPLAY", x.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication anwendung(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
