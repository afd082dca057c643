// The real program on a real display: real input through the X server, the screen read back and
// compared with what the engine and the window's rules say it must show.
#include "pruefstand.h"
#include "wsitzung.h"

#include <QGuiApplication>
#include <X11/keysym.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace folvarix::bildschirm;

namespace {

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

// The control that shows the focus, once it is the one expected or the time is up (a frame is
// painted a moment after the focus moves): 0 for none, else its place in the Tab order.
int gezeigterFokus(Pruefstand& p, int erwartet) {
    if (testserver().art() == "wein") {
        // Wine's theme rings the button under the pointer as it rings the focused one: the
        // pointer leaves the controls for the left panel's empty corner before the reading.
        p.programm().bewegen(4, 4);
    }
    int gezeigt = -1;
    warteBis(
        [&] {
            const Bild bild = p.programm().bild();
            gezeigt =
                (testserver().art() == "wein" ? windowsFokus(bild) : fokusrahmen(bild)).value_or(0);
            return gezeigt == erwartet;
        },
        langeGeduld, 10ms);
    return gezeigt;
}

// After an action: the screen must show what the model says, and after a key the control that
// has the focus shows it (a click leaves no frame); a program that ended must have ended with
// status 0, and is started afresh.
enum class Fokusrahmen { pruefen, nicht };
void pruefen(Pruefstand& p, const std::string& was, Fokusrahmen rahmen = Fokusrahmen::nicht) {
    if (p.modell().beendet()) {
        const auto status = p.programm().warteAufEnde();
        EXPECT_EQ(status, std::optional<int>(0)) << was << ": the program did not end with 0";
        p.neustart();
        return;
    }
    auto unterschiede = p.abwarten();
    const int sollFokus = static_cast<int>(p.modell().fokus());
    // Wine's theme draws its focus marks scaled where the readings do not look for them.
    const bool lesbar = testserver().art() != "wein" || dpi() == 96;
    if (rahmen == Fokusrahmen::pruefen && lesbar) {
        if (const int fokus = gezeigterFokus(p, sollFokus); fokus != sollFokus) {
            unterschiede.push_back("the focus shows on control " + std::to_string(fokus) +
                                   " of the Tab order, not on " + name(p.modell().fokus()));
        }
    }
    EXPECT_EQ(zusammen(unterschiede), "") << was;
    if (!unterschiede.empty()) {
        p.neustart(); // go on from a known state
    }
}

TEST(Tasten, EveryKeyAloneAndWithEachModifierFromEveryControl) {
    testserver().auswahlSetzen("7"); // a valid value, should pasting ever reach a spin edit
    Pruefstand p(testserver());
    for (const Fokus fokus : fokuskette) {
        for (const Taste taste : alleTasten) {
            for (const unsigned mod : {keiner, shift, strg, alt}) {
                if (testserver().art() == "wein" && taste == Taste::leer && mod == alt) {
                    continue; // on Windows, the window's system menu
                }
                vorbereiten(p, fokus);
                p.taste(taste, mod);
                pruefen(p, std::string(name(fokus)) + ": " + modifikatorname(mod) + name(taste),
                        Fokusrahmen::pruefen);
            }
        }
    }
}

struct Ziel {
    const char* name;
    int x, y;
};

// Every place of the window a player clicks, with each button and the wheel both ways, alone and
// with each modifier. After each a Tab shows, by the control that then shows the focus, where the
// click put it.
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
    testserver().auswahlSetzen("7");
    Pruefstand p(testserver());
    for (const Ziel& ziel : ziele) {
        for (const int knopf : {1, 2, 3, 4, 5}) {
            for (const unsigned mod : {keiner, shift, strg, alt}) {
                if (knopf == 3 && std::string(ziel.name) == "the rules text") {
                    continue; // its context menu has a test of its own
                }
                if (knopf > 3 && mod == alt) {
                    continue; // Alt with no key in between enters the menu bar, as Alt alone does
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
                pruefen(p, was + ", then Tab", Fokusrahmen::pruefen);
            }
        }
    }
}

TEST(Tasten, TabAndShiftTabFollowTheFormsOrderAndShowTheFocus) {
    Pruefstand p(testserver());
    // From the start the focus rests on the rules text, which shows no frame.
    const std::array<int, 6> vor = {1, 2, 3, 4, 5, 0};
    for (const int erwartet : vor) {
        p.taste(Taste::tab);
        EXPECT_EQ(gezeigterFokus(p, erwartet), erwartet);
    }
    for (auto i = vor.size(); i-- > 0;) {
        p.taste(Taste::tab, shift);
        EXPECT_EQ(gezeigterFokus(p, vor[(i + 5) % 6]), vor[(i + 5) % 6]);
    }
}

// The controls lie where the layout puts them at the screen's dpi: a left press just inside each
// corner and in the middle of each reaches it (a Tab then shows the focus on the control after
// it), and a press on a cell lands in that cell. Escape then ends the program with 0.
TEST(Anordnung, APressJustInsideEachControlReachesIt) {
    const auto ecken = [](const Rechteck& r) {
        return std::vector<Punkt>{{r.x + 2, r.y + 2},
                                  {r.x + r.breite - 3, r.y + 2},
                                  {r.x + 2, r.y + r.hoehe - 3},
                                  {r.x + r.breite - 3, r.y + r.hoehe - 3},
                                  {r.mitteX(), r.mitteY()}};
    };
    // A spin edit: its field's corners and its buttons' middles, whose corners the toolkit
    // draws as it likes.
    const auto drehfeld = [](const Rechteck& r) {
        const Rechteck hoch = anordnung::hoch(r), runter = anordnung::runter(r);
        return std::vector<Punkt>{{r.x + 2, r.y + 2},
                                  {r.x + 2, r.y + r.hoehe - 3},
                                  {hoch.mitteX(), hoch.mitteY()},
                                  {runter.mitteX(), runter.mitteY()}};
    };
    // A check box takes presses on its box and its text, not on the empty rest of its width.
    const auto kreuz = [](const Rechteck& r) {
        return std::vector<Punkt>{
            {r.x + 2, r.y + 3}, {r.x + 2, r.y + r.hoehe - 4}, {60, r.mitteY()}};
    };
    const std::pair<const char*, std::vector<Punkt>> ziele[] = {
        {"Neues Spiel", ecken(anordnung::D3)},     {"Spielfeld", drehfeld(anordnung::r4)},
        {"Spieler", drehfeld(anordnung::r5)},      {"Animation", kreuz(anordnung::CB8)},
        {"Computergegner", kreuz(anordnung::CB9)}, {"the rules text", ecken(anordnung::Memo2)},
    };
    Pruefstand p(testserver());
    for (const auto& [name, punkte] : ziele) {
        for (const Punkt& punkt : punkte) {
            vorbereiten(p, Fokus::Memo2);
            p.klick(punkt.x, punkt.y);
            p.taste(Taste::tab);
            pruefen(p,
                    std::string(name) + " at (" + std::to_string(punkt.x) + ", " +
                        std::to_string(punkt.y) + "), then Tab",
                    Fokusrahmen::pruefen);
        }
    }
    const int n = p.modell().spiel().groesse();
    for (const auto& [spalte, zeile] : {std::pair{1, 1}, {n, 1}, {1, n}, {n, n}, {2, 3}}) {
        p.zelle(spalte, zeile);
        EXPECT_EQ(zusammen(p.meldungenBeantworten()), "");
        pruefen(p,
                "a press on cell (" + std::to_string(spalte) + ", " + std::to_string(zeile) + ")");
    }
    p.taste(Taste::escape);
    ASSERT_TRUE(p.modell().beendet());
    EXPECT_EQ(p.programm().warteAufEnde(), std::optional<int>(0));
}

// ---- the faults that were found on the real display --------------------------------------------

// Every player holds five balls: each bar must be a quarter full, though each move changes the
// shares by less than a chunk of the bar's groove.
TEST(Fehler, SmallChangesOfTheSharesReachTheBars) {
    Pruefstand p(testserver());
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
    Pruefstand p(testserver());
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
                           zeilen[i], Schrift::verdana8)) {
                fehlt += std::string(" \"") + zeilen[i] + "\"";
            }
        }
        return fehlt;
    };
    Pruefstand p(testserver());
    warteBis([&] { return ganz(p.programm().bild()).empty(); }, langeGeduld);
    EXPECT_EQ(ganz(p.programm().bild()), "");
    p.klick(60, 250);
    for (const Taste t : {Taste::runter, Taste::bildRunter, Taste::ende, Taste::runter}) {
        p.taste(t, t == Taste::ende ? strg : keiner);
    }
    p.klick(60, 250, 5); // the wheel, turned down
    p.klick(60, 250, 5);
    // Once the program has painted what the keys and the wheel asked for.
    ASSERT_TRUE(p.programm().gezeichnet());
    EXPECT_EQ(ganz(p.programm().bild()), "");
}

// The wait for the program's paint, which the tests of still pictures take, ends with the
// program's paint and with nothing else: while the program stands, the pixel the test covered
// keeps the test's colour; once it goes on, the program paints it again.
TEST(Abgleich, TheWaitForThePaintEndsWithTheProgramsPaint) {
    if (testserver().art() == "wayland") {
        GTEST_SKIP() << "a compositor cannot be made to ask the program for a paint: there the "
                        "wait is for two pictures in a row alike, with everything handled";
    }
    Pruefstand p(testserver());
    Programm& programm = p.programm();
    programm.anhalten();
    EXPECT_FALSE(programm.neuGemalt(1s)) << "the pixel was painted again while the program stood";
    programm.fortsetzen();
    EXPECT_TRUE(programm.neuGemalt()) << "the program never painted the pixel again";
}

// A spin button held down steps on by itself, one value a step, each a new game, and stops at the
// end of the range.
TEST(Maus, HoldingASpinButtonStepsOnToTheEndOfTheRange) {
    Pruefstand p(testserver());
    for (const bool hoch : {false, true}) {
        p.zelle(2, 2);
        EXPECT_TRUE(p.drehknopfHalten(Fokus::r4, hoch)) << "the end of the range never showed";
        pruefen(p, hoch ? "Spielfeld up, held" : "Spielfeld down, held");
    }
}

// The rules text has the usual menu of a read-only text; Escape closes only that menu.
TEST(Maus, TheRulesTextsMenuClosesByEscapeAlone) {
    Pruefstand p(testserver());
    p.zelle(5, 5);
    ASSERT_EQ(zusammen(p.abwarten()), "");
    const Bild vorher = p.programm().bild();
    p.klick(60, 250, 3);
    if (testserver().art() == "wayland") {
        // A menu is a popup there, which sway lists in no tree: it shows on the screen only.
        ASSERT_TRUE(warteBis([&] { return !(p.programm().bild() == vorher); }, langeGeduld, 10ms))
            << "no menu";
        p.programm().taste(XK_Escape);
    } else {
        ASSERT_TRUE(p.programm().warteAufNebenfenster(1)) << "no menu";
        p.programm().taste(XK_Escape);
        EXPECT_TRUE(p.programm().warteAufNebenfenster(0)) << "the menu stays open";
    }
    pruefen(p, "right click on the rules text, then Escape");
    EXPECT_TRUE(p.programm().laeuft());
}

// ---- the board and the score panel -------------------------------------------------------------

TEST(Brett, EverySizeFromFifteenToFiveAndBackWithBallsInItsCorners) {
    Pruefstand p(testserver());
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
    Pruefstand p(testserver());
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

// ---- message boxes -----------------------------------------------------------------------------

// Two players on 5 x 5: player 1 takes player 2's only cell on the third move and wins; the turn
// stays with the winner, so every further move of player 1 announces the win again.
TEST(Meldungen, EachAnswerClosesOnlyTheBoxAndTheWindowsCloseRequestEndsTheProgram) {
    Pruefstand p(testserver());
    einstellen(p, Fokus::r4, 5);
    einstellen(p, Fokus::r5, 2);
    p.zelle(1, 1);
    p.zelle(1, 2);
    p.zelle(1, 1);
    ASSERT_EQ(p.modell().meldungen(),
              std::vector<std::string>{"Spieler 1 gewinnt! Neustart mittels Schalter"});
    const char* const antworten[] = {"Escape", "Return", "keypad Enter", "its close request"};
    for (int art = 0; art < 4; ++art) {
        if (art > 0) {
            p.zelle(3 + art % 3, 3 + art / 3); // a further move of the winner's
            ASSERT_EQ(p.modell().meldungen().size(), 1u);
        }
        EXPECT_EQ(zusammen(p.meldungenBeantworten(art)), "") << antworten[art];
        EXPECT_TRUE(p.programm().laeuft()) << antworten[art] << " ended the program";
        pruefen(p, std::string("the box answered by ") + antworten[art]);
    }
    p.programm().schliessenAnfordern(p.programm().hauptfenster().id);
    EXPECT_EQ(p.programm().warteAufEnde(), std::optional<int>(0));
}

// With "Computergegner" ticked, player 1 on the first free cell of each move against the computer
// on 5 x 5: the human's defeat comes in a box of its own.
TEST(Meldungen, TheHumansDefeatByTheComputer) {
    Pruefstand p(testserver());
    einstellen(p, Fokus::r4, 5);
    einstellen(p, Fokus::r5, 2);
    p.klick(22, 168); // "Computergegner"
    const std::string niederlage =
        "Sie haben gegen den Computer verloren! Neustart mittels Schalter";
    for (int zug = 0; zug < 100; ++zug) {
        const folvarix::Spiel& spiel = p.modell().spiel();
        std::optional<folvarix::Spiel::Zelle> frei;
        for (int c = 1; c <= 5 && !frei; ++c) {
            for (int r = 1; r <= 5 && !frei; ++r) {
                const int code = spiel.feld(c, r);
                if (code == 0 || code / 10 == spiel.spieler()) {
                    frei = folvarix::Spiel::Zelle{c, r};
                }
            }
        }
        ASSERT_TRUE(frei) << "no cell left to press";
        p.zelle(frei->spalte, frei->zeile);
        const auto& meldungen = p.modell().meldungen();
        const bool verloren =
            std::find(meldungen.begin(), meldungen.end(), niederlage) != meldungen.end();
        EXPECT_EQ(zusammen(p.meldungenBeantworten(zug % 4)), "");
        pruefen(p, "move " + std::to_string(zug));
        if (verloren) {
            return;
        }
    }
    FAIL() << "the computer never won";
}

// ---- the animated cascade ----------------------------------------------------------------------

// Two players on 5 x 5: player 1 fills the top row to one ball short of spreading along it while
// player 2 puts single balls further down, and "Animation" is ticked. Player 1's next ball on the
// top-left corner then sets off a cascade along the row.
void reiheVorbereiten(Pruefstand& p) {
    einstellen(p, Fokus::r4, 5);
    einstellen(p, Fokus::r5, 2);
    const int eins[][2] = {{1, 1}, {2, 1}, {2, 1}, {3, 1}, {3, 1}, {4, 1}, {4, 1}, {5, 1}};
    const int zwei[][2] = {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}, {2, 5}, {4, 5}};
    for (int i = 0; i < 8; ++i) {
        // Each press after the last move is done: one that comes while a move runs is ignored.
        p.zelle(eins[i][0], eins[i][1]);
        pruefen(p, "preparing the row");
        p.zelle(zwei[i][0], zwei[i][1]);
        pruefen(p, "preparing the row");
    }
    p.klick(22, 152); // "Animation"
    pruefen(p, "the row prepared");
}

// What the board area must show, for comparing a picture of it alone.
std::vector<std::string> brettAbweichungen(const Bild& flaeche, const Anzeige& soll) {
    const int breite = px(clientBreite), hoehe = px(clientHoehe), links = px(anordnung::PB1.x);
    Bild ganz{breite, hoehe, std::vector<std::uint32_t>(static_cast<std::size_t>(breite) * hoehe)};
    for (int y = 0; y < flaeche.hoehe; ++y) {
        std::copy_n(flaeche.pixel.begin() + y * flaeche.breite, flaeche.breite,
                    ganz.pixel.begin() + y * breite + links);
    }
    return abweichungen(ganz, soll, brett | anzeiger);
}

TEST(Animation, EveryStepReachesTheScreenAndStaysAtLeastOneBeat) {
    Pruefstand p(testserver());
    reiheVorbereiten(p);
    const Bild vorher = p.brettflaeche();
    const auto gedrueckt = std::chrono::steady_clock::now();
    p.zelle(1, 1);
    const std::vector<Anzeige> bilder = p.modell().bilder();
    ASSERT_GE(p.modell().animierteBilder(), 5);

    // Every change of the board area, with the moments between which it came: after the start of
    // the last look that did not see it, before the end of the first look that did.
    using Uhr = std::chrono::steady_clock;
    struct Gesehen {
        Uhr::time_point nach, vor;
        Bild bild;
    };
    std::vector<Gesehen> gesehen{{gedrueckt, gedrueckt, vorher}};
    auto letzterBlick = gedrueckt;
    const auto ende = letzterBlick + langeGeduld;
    while (Uhr::now() < ende) {
        const auto blick = Uhr::now();
        Bild bild = p.brettflaeche();
        const auto jetzt = Uhr::now();
        if (!(bild == gesehen.back().bild)) {
            gesehen.push_back({letzterBlick, jetzt, std::move(bild)});
        } else if (brettAbweichungen(bild, bilder.back()).empty() &&
                   jetzt - gesehen.back().vor > 500ms) {
            break; // the last picture, for a while now
        }
        letzterBlick = blick;
    }

    // Each picture seen is one the model drew, in the model's order, the last one last.
    std::size_t naechstes = 0;
    std::vector<std::size_t> welches;
    for (std::size_t i = 1; i < gesehen.size(); ++i) {
        while (naechstes < bilder.size() &&
               !brettAbweichungen(gesehen[i].bild, bilder[naechstes]).empty()) {
            ++naechstes;
        }
        ASSERT_LT(naechstes, bilder.size())
            << "picture " << i << " of the cascade is none the model drew";
        welches.push_back(naechstes);
    }
    ASSERT_FALSE(welches.empty());
    EXPECT_EQ(welches.back(), bilder.size() - 1) << "the cascade did not end on the final picture";
    EXPECT_GE(welches.size(), 3u) << "the intermediate pictures did not reach the screen";

    // Each picture can have stayed at least one beat: from the earliest moment it can have come to
    // the latest its successor can have come.
    for (std::size_t i = 1; i + 1 < gesehen.size(); ++i) {
        EXPECT_GE(gesehen[i + 1].vor - gesehen[i].nach, takt)
            << "picture " << i << " of " << gesehen.size() - 1;
    }
    // So did every picture of the model's between the first seen and the last, those too short to
    // be seen included: every picture but the final one is an animated step with its pause.
    ASSERT_EQ(p.modell().animierteBilder() + 1, bilder.size());
    EXPECT_GE(gesehen.back().vor - gesehen[1].nach, takt * (welches.back() - welches.front()))
        << "the cascade from picture " << welches.front() << " to " << welches.back()
        << " took less than a beat each";
}

struct Unterbrechung {
    const char* name;
    Modell::ImZug eingabe;
};

// Input that arrives during an animated cascade acts as the window's move handling promises: a
// press on the board is ignored; a new game, by the button or a spin edit, comes once the rest of
// the move has run unseen; clearing "Animation" runs the rest at once; Escape and the close
// request end the program with 0 once the move is done. No box is left open.
TEST(Animation, InputDuringTheCascade) {
    const Unterbrechung faelle[] = {
        {"a press on the board", Modell::ImZug::brett},
        {"Neues Spiel", Modell::ImZug::neuesSpiel},
        {"the Spielfeld up button", Modell::ImZug::spielfeldHoch},
        {"clearing Animation", Modell::ImZug::animationAus},
        {"Escape", Modell::ImZug::schliessen},
        {"the close request", Modell::ImZug::schliessen},
    };
    for (const Unterbrechung& fall : faelle) {
        Pruefstand p(testserver());
        reiheVorbereiten(p);
        // The press and then the input reach the program while it stands, so that it reads them
        // together: the input comes during the cascade's first beat, however busy the machine.
        Programm& programm = p.programm();
        programm.anhalten();
        p.zelle(1, 1);
        programm.zustellen();
        switch (fall.eingabe) {
        case Modell::ImZug::brett: {
            const Punkt mitte = zellmitte(3, 2, 5);
            programm.klick(mitte.x, mitte.y);
            break;
        }
        case Modell::ImZug::neuesSpiel:
            programm.klick(92, 40);
            break;
        case Modell::ImZug::spielfeldHoch:
            programm.klick(136, 78);
            break;
        case Modell::ImZug::animationAus:
            programm.klick(22, 152);
            break;
        case Modell::ImZug::schliessen:
            if (std::string(fall.name) == "Escape") {
                programm.taste(XK_Escape);
            } else {
                programm.schliessenAnfordern(programm.hauptfenster().id);
            }
            break;
        }
        programm.fortsetzen();
        p.modell().imZug(fall.eingabe);
        if (p.modell().beendet()) {
            EXPECT_EQ(programm.warteAufEnde(), std::optional<int>(0)) << fall.name;
            continue;
        }
        EXPECT_EQ(zusammen(p.abwarten()), "") << fall.name;
        EXPECT_TRUE(programm.nebenfenster().empty()) << fall.name << ": a box is open";
        EXPECT_TRUE(programm.laeuft()) << fall.name;
    }
}

// A message that comes while the game's window is out of sight waits for the player. Two players
// on 5 x 5 (games found with the engine), the last move ending the game: as it starts, the window
// goes to another workspace; the player then goes there, finds the box on the game's workspace,
// answers it with Return, and Escape ends the game. With "Animation" ticked the window goes during
// the winning cascade's first beat; without it, just before the program decides on the box, which
// it must then ask the compositor about: its own view of the window's activation lags behind.
TEST(Meldungen, ABoxWaitsForThePlayerOnTheGamesWorkspace) {
    auto* sway = dynamic_cast<WaylandServer*>(&testserver());
    if (sway == nullptr) {
        GTEST_SKIP() << "workspaces are a compositor's";
    }
    struct Partie {
        const char* name;
        bool computer;
        std::vector<std::pair<int, int>> zuege; // the last one ends the game
    };
    const Partie partien[] = {
        {"two players",
         false,
         {{3, 3}, {1, 5}, {1, 4}, {3, 5}, {1, 3}, {3, 5}, {1, 2}, {5, 4}, {4, 4}, {4, 1}, {4, 5},
          {5, 3}, {5, 5}, {5, 2}, {4, 4}, {3, 4}, {2, 5}, {4, 2}, {4, 5}, {4, 3}, {2, 5}, {4, 2},
          {5, 1}, {4, 1}, {5, 1}, {3, 4}, {5, 1}, {2, 4}, {1, 4}, {2, 4}, {3, 1}, {4, 2}, {5, 5}}},
        {"against the computer", true, {{3, 3}, {5, 5}, {3, 4}, {1, 2}, {2, 4}, {4, 2}, {3, 3},
                                        {2, 5}, {4, 1}, {4, 4}, {1, 5}, {2, 5}, {1, 5}, {5, 5},
                                        {1, 4}, {4, 5}, {2, 4}, {4, 3}, {4, 5}, {1, 5}, {2, 5}}},
    };
    // Every game starts on workspace 1, in sight, and the tests after this one find it so too.
    struct ZurueckAufEins {
        WaylandServer& sway;
        ~ZurueckAufEins() { sway.befehl("workspace 1"); }
    } zurueck{*sway};
    for (const Partie& partie : partien) {
        for (const bool animiert : {true, false}) {
            SCOPED_TRACE(std::string(partie.name) + (animiert ? ", animated" : ", not animated"));
            sway->befehl("workspace 1");
            Pruefstand p(testserver());
            einstellen(p, Fokus::r4, 5);
            einstellen(p, Fokus::r5, 2);
            if (partie.computer) {
                p.klick(22, 168); // "Computergegner"
            }
            for (std::size_t i = 0; i + 1 < partie.zuege.size(); ++i) {
                p.zelle(partie.zuege[i].first, partie.zuege[i].second);
                pruefen(p, "a move before the last");
                ASSERT_TRUE(p.modell().meldungen().empty()) << "the game ended early";
            }
            if (animiert) {
                p.klick(22, 152); // "Animation"
                pruefen(p, "Animation ticked");
            }

            // The press, then the move to another workspace, reach the program while it stands,
            // so that it reads them together: the window goes out of sight before the program
            // can show the box, however busy the machine.
            Programm& programm = p.programm();
            programm.anhalten();
            p.zelle(partie.zuege.back().first, partie.zuege.back().second);
            ASSERT_FALSE(p.modell().meldungen().empty()) << "the last move does not end the game";
            if (animiert) {
                ASSERT_GE(p.modell().animierteBilder(), 2) << "the cascade is not animated";
            }
            programm.zustellen();
            sway->befehl("[con_id=" + std::to_string(programm.hauptfenster().id) +
                         "] move container to workspace 2");
            programm.fortsetzen();
            // The move runs out of sight; it cannot end before its beats. Had the box not
            // waited, it would open now on the workspace in sight, and show there.
            std::this_thread::sleep_for(takt * p.modell().animierteBilder());
            ASSERT_TRUE(programm.abgleichen());
            EXPECT_TRUE(programm.nebenfenster().empty()) << "a box opened out of the game's sight";

            // Only a box on the game's workspace shows once the player is there.
            sway->befehl("workspace 2");
            EXPECT_EQ(zusammen(p.meldungenBeantworten(1)), "") << "answered with Return";
            pruefen(p, "the box answered");
            p.taste(Taste::escape);
            pruefen(p, "Escape after the box");
        }
    }
}

} // namespace
