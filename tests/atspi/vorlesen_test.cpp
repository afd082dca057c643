// The real program as a screen reader sees it: on its own X server, with a D-Bus session and the
// AT-SPI bus of the test's own, its tree read through libatspi. The names of the controls, the
// board and the score against the engine fed the same real input, a move through a cell's
// accessibility action, and a message box.
#include "pruefstand.h"
#include "vorleser.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace folvarix::bildschirm;
using namespace folvarix::atspi;

namespace {

const char* const farbnamen[] = {"", "rot", "fuchsia", "grün", "lila", "gelb", "dunkelgrau"};

// The program with its model, ready for input, and its application object in the tree.
struct Sitzung {
    Pruefstand p{testserver()};
    Objekt app;

    Sitzung() {
        auto gefunden = anwendung(p.programm());
        if (!gefunden) {
            throw std::runtime_error("the program did not appear in the AT-SPI tree");
        }
        app = *gefunden;
    }

    Objekt brett() const { return suchen(app, ATSPI_ROLE_TABLE, "Spielbrett").value_or(Objekt()); }
};

// What a cell must say, worked out here from its code.
std::string zellsoll(int spalte, int zeile, folvarix::Zellcode code) {
    std::string text =
        "Spalte " + std::to_string(spalte) + ", Zeile " + std::to_string(zeile) + ": ";
    const int anzahl = code % 10;
    if (anzahl == 0) {
        return text + "leer";
    }
    return text + "Spieler " + std::to_string(code / 10) + ", " + std::to_string(anzahl) +
           (anzahl == 1 ? " Kugel" : " Kugeln");
}

// What the board in the tree says that the model does not: its size, the next player, each cell.
std::vector<std::string> brettAbweichungen(const Objekt& brett, const Modell& modell) {
    std::vector<std::string> fehler;
    const int n = modell.spiel().groesse();
    if (brett.zeilen() != n || brett.spalten() != n) {
        fehler.push_back("the board is a table of " + std::to_string(brett.zeilen()) + " x " +
                         std::to_string(brett.spalten()) + ", not " + std::to_string(n) + " x " +
                         std::to_string(n));
        return fehler;
    }
    const std::string naechster =
        "nächster Spieler: Spieler " + std::to_string(modell.spiel().spieler());
    if (brett.beschreibung() != naechster) {
        fehler.push_back("the board says \"" + brett.beschreibung() + "\", not \"" + naechster +
                         "\"");
    }
    for (int zeile = 1; zeile <= n; ++zeile) {
        for (int spalte = 1; spalte <= n; ++spalte) {
            const std::string soll = zellsoll(spalte, zeile, modell.spiel().feld(spalte, zeile));
            const std::string ist = brett.zelle(zeile - 1, spalte - 1).name();
            if (ist != soll) {
                fehler.push_back("a cell says \"" + ist + "\", not \"" + soll + "\"");
            }
        }
    }
    return fehler;
}

// What the score in the tree says that the model does not: each bar's name, value and
// description, and the label tied to it.
std::vector<std::string> spielstandAbweichungen(const Objekt& app, const Modell& modell) {
    std::vector<std::string> fehler;
    const Anzeige soll = modell.anzeige();
    for (int k = 1; k <= 6; ++k) {
        const std::string spieler = "Spieler " + std::to_string(k);
        const auto balken = suchen(app, ATSPI_ROLE_PROGRESS_BAR, spieler);
        if (!balken) {
            fehler.push_back("no bar is named " + spieler);
            continue;
        }
        const bool draussen = k > modell.spiel().spielerzahl() || !modell.spiel().aktiv(k);
        const std::string leer = draussen ? "nicht im Spiel" : "keine Kugeln";
        const bool ohne = soll.beschriftung[k] == "---";
        const std::string beschreibung =
            std::string("Farbe: ") + farbnamen[k] + (ohne ? ", " + leer : "");
        if (balken->beschreibung() != beschreibung) {
            fehler.push_back(spieler + "'s bar says \"" + balken->beschreibung() + "\", not \"" +
                             beschreibung + "\"");
        }
        const double wert = balken->wert().value_or(-1);
        bool wertGut = wert == soll.balken[k];
        for (const auto& wahl : soll.balkenWahl) {
            wertGut = wertGut || wert == wahl[k];
        }
        if (!wertGut) {
            fehler.push_back(spieler + "'s bar stands at " + std::to_string(wert) + ", not " +
                             std::to_string(soll.balken[k]));
        }
        const auto beschriftungen = balken->beschriftetVon();
        const std::string name = ohne ? leer : soll.beschriftung[k];
        if (beschriftungen.size() != 1 || beschriftungen[0].rolle() != ATSPI_ROLE_LABEL ||
            beschriftungen[0].name() != name) {
            fehler.push_back(spieler + "'s bar is not labelled by one label saying \"" + name +
                             "\"");
        }
    }
    return fehler;
}

// The indicator drawn on the board is in the tree as a label saying who moves next.
std::vector<std::string> anzeigeAbweichungen(const Objekt& app, const Modell& modell) {
    const std::string soll =
        "nächster Spieler: Spieler " + std::to_string(modell.spiel().spieler());
    for (const Objekt& o : alle(app)) {
        if (o.rolle() == ATSPI_ROLE_LABEL && o.name().starts_with("nächster Spieler")) {
            if (o.name() == soll) {
                return {};
            }
            return {"the indicator says \"" + o.name() + "\", not \"" + soll + "\""};
        }
    }
    return {"no label says who moves next"};
}

// Waits until the tree agrees with the model, board and score; returns what still differs when
// the time is up.
std::vector<std::string> baumAbwarten(Sitzung& s, Dauer geduld = langeGeduld) {
    std::vector<std::string> fehler;
    warteBis(
        [&] {
            fehler = brettAbweichungen(s.brett(), s.p.modell());
            const auto stand = spielstandAbweichungen(s.app, s.p.modell());
            fehler.insert(fehler.end(), stand.begin(), stand.end());
            const auto anzeige = anzeigeAbweichungen(s.app, s.p.modell());
            fehler.insert(fehler.end(), anzeige.begin(), anzeige.end());
            return fehler.empty();
        },
        geduld, 50ms);
    return fehler;
}

// A board of 5 x 5 and two players, reached by the spin edits' down buttons.
void kleinesSpiel(Sitzung& s) {
    const Rechteck r4 = anordnung::runter(anordnung::r4), r5 = anordnung::runter(anordnung::r5);
    for (int i = 0; i < 10; ++i) {
        s.p.klick(r4.mitteX(), r4.mitteY());
        ASSERT_EQ(zusammen(s.p.abwarten(brett | drehfelder)), "");
    }
    for (int i = 0; i < 2; ++i) {
        s.p.klick(r5.mitteX(), r5.mitteY());
        ASSERT_EQ(zusammen(s.p.abwarten(brett | drehfelder)), "");
    }
}

// A row for an animated cascade, as the real-display tests prepare it: on 5 x 5 with two players,
// player 1's cells along the top row hold enough that a press on the corner runs along it; then
// "Animation" is ticked.
void reiheVorbereiten(Sitzung& s) {
    kleinesSpiel(s);
    const int eins[][2] = {{1, 1}, {2, 1}, {2, 1}, {3, 1}, {3, 1}, {4, 1}, {4, 1}, {5, 1}};
    const int zwei[][2] = {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}, {2, 5}, {4, 5}};
    for (int i = 0; i < 8; ++i) {
        s.p.zelle(eins[i][0], eins[i][1]);
        ASSERT_EQ(zusammen(s.p.abwarten()), "");
        s.p.zelle(zwei[i][0], zwei[i][1]);
        ASSERT_EQ(zusammen(s.p.abwarten()), "");
    }
    s.p.klick(anordnung::CB8.x + 6, anordnung::CB8.mitteY());
    ASSERT_EQ(zusammen(s.p.abwarten()), "");
}

struct Soll {
    AtspiRole rolle;
    std::string name;
    std::string beschreibung;
};

// ---- the tests ---------------------------------------------------------------------------------

// Every control by its role, name and description, in the order of the tree; and no control that
// takes the focus or tells something goes without a name.
TEST(Namen, EveryControlHasItsNameAndNoneIsNameless) {
    Sitzung s;
    std::vector<Soll> soll = {
        {ATSPI_ROLE_PUSH_BUTTON, "Neues Spiel", ""},
        {ATSPI_ROLE_LABEL, "Spielfeld", ""},
        {ATSPI_ROLE_SPIN_BUTTON, "Spielfeld", ""},
        {ATSPI_ROLE_LABEL, "Spieler", ""},
        {ATSPI_ROLE_SPIN_BUTTON, "Spieler", ""},
        {ATSPI_ROLE_CHECK_BOX, "Animation", ""},
        {ATSPI_ROLE_CHECK_BOX, "Computergegner", ""},
        {ATSPI_ROLE_TEXT, "Spielregeln", ""},
        {ATSPI_ROLE_LABEL, "Spielstand", ""},
        {ATSPI_ROLE_IMAGE, "Farblegende",
         "Spieler 1 rot, Spieler 2 fuchsia, Spieler 3 grün, Spieler 4 lila, Spieler 5 gelb, "
         "Spieler 6 dunkelgrau"},
    };
    for (int k = 1; k <= 6; ++k) {
        const std::string leer = k <= 4 ? "keine Kugeln" : "nicht im Spiel";
        soll.push_back({ATSPI_ROLE_LABEL, leer, ""});
        soll.push_back({ATSPI_ROLE_PROGRESS_BAR, "Spieler " + std::to_string(k),
                        std::string("Farbe: ") + farbnamen[k] + ", " + leer});
    }
    soll.push_back({ATSPI_ROLE_TABLE, "Spielbrett", "nächster Spieler: Spieler 1"});
    soll.push_back({ATSPI_ROLE_LABEL, "nächster Spieler: Spieler 1", ""});
    soll.push_back({ATSPI_ROLE_MENU_ITEM, "Ende", ""});

    const std::set<AtspiRole> behaelter = {ATSPI_ROLE_APPLICATION, ATSPI_ROLE_FRAME,
                                           ATSPI_ROLE_FILLER, ATSPI_ROLE_PANEL,
                                           ATSPI_ROLE_MENU_BAR};
    const std::set<AtspiRole> sagtEtwas = {
        ATSPI_ROLE_PUSH_BUTTON,  ATSPI_ROLE_LABEL,  ATSPI_ROLE_SPIN_BUTTON,
        ATSPI_ROLE_CHECK_BOX,    ATSPI_ROLE_TEXT,   ATSPI_ROLE_IMAGE,
        ATSPI_ROLE_PROGRESS_BAR, ATSPI_ROLE_TABLE,  ATSPI_ROLE_TABLE_CELL,
        ATSPI_ROLE_MENU_ITEM,    ATSPI_ROLE_DIALOG, ATSPI_ROLE_SCROLL_BAR};
    std::vector<Soll> ist;
    for (const Objekt& o : alle(s.app)) {
        const AtspiRole rolle = o.rolle();
        if (!o.sichtbar()) {
            continue;
        }
        if ((o.fokussierbar() || sagtEtwas.contains(rolle)) && o.name().empty()) {
            ADD_FAILURE() << "a " << o.rollenname() << " has no name";
        }
        if (!behaelter.contains(rolle)) {
            ist.push_back({rolle, o.name(), o.beschreibung()});
            if (soll.size() < ist.size() || soll[ist.size() - 1].rolle != rolle) {
                ADD_FAILURE() << "object " << ist.size() << " of the tree is a " << o.rollenname()
                              << " named \"" << o.name() << "\"";
            }
        }
    }
    ASSERT_EQ(ist.size(), soll.size());
    for (std::size_t i = 0; i < soll.size(); ++i) {
        EXPECT_EQ(ist[i].name, soll[i].name) << "object " << i;
        EXPECT_EQ(ist[i].beschreibung, soll[i].beschreibung) << soll[i].name;
    }

    // The main window is the only window: its panels are containers, for a screen reader takes
    // an object with a window's role for a window of its own and reviews that alone.
    const auto hauptfenster = suchen(s.app, ATSPI_ROLE_FRAME, "Folvarix");
    ASSERT_TRUE(hauptfenster.has_value());
    const std::set<AtspiRole> fenster = {ATSPI_ROLE_FRAME, ATSPI_ROLE_DIALOG, ATSPI_ROLE_WINDOW,
                                         ATSPI_ROLE_ALERT};
    const auto unten = alle(*hauptfenster);
    for (std::size_t i = 1; i < unten.size(); ++i) {
        EXPECT_FALSE(fenster.contains(unten[i].rolle()))
            << "a " << unten[i].rollenname() << " named \"" << unten[i].name()
            << "\" below the main window";
    }

    // The indicator's label lies where it is drawn: over the text and the disc in the board
    // area's top-left corner.
    const auto anzeige = suchen(s.app, ATSPI_ROLE_LABEL, "nächster Spieler: Spieler 1");
    ASSERT_TRUE(anzeige.has_value());
    const auto anzeigeLage = anzeige->lage(), brettLage = s.brett().lage();
    ASSERT_TRUE(anzeigeLage && brettLage);
    const auto ueber = [&](int x, int y) {
        const int dx = x + brettLage->x - anzeigeLage->x, dy = y + brettLage->y - anzeigeLage->y;
        return dx >= 0 && dy >= 0 && dx < anzeigeLage->breite && dy < anzeigeLage->hoehe;
    };
    EXPECT_TRUE(ueber(43, 9) && ueber(120, 18)) << "the label is not over the text";
    EXPECT_TRUE(ueber(169, 15)) << "the label is not over the disc";
    EXPECT_FALSE(ueber(42, 40)) << "the label reaches into the board";

    // The spin edits with their values and their labels, the board's size.
    for (const auto& [name, wert] : {std::pair{"Spielfeld", 15.0}, {"Spieler", 4.0}}) {
        const auto feld = suchen(s.app, ATSPI_ROLE_SPIN_BUTTON, name);
        ASSERT_TRUE(feld) << name;
        EXPECT_EQ(feld->wert(), wert) << name;
        const auto von = feld->beschriftetVon();
        ASSERT_EQ(von.size(), 1u) << name;
        EXPECT_EQ(von[0].name(), name);
        EXPECT_EQ(von[0].rolle(), ATSPI_ROLE_LABEL);
    }
    EXPECT_EQ(s.brett().zeilen(), 15);
    EXPECT_EQ(s.brett().spalten(), 15);
    EXPECT_FALSE(s.brett().fokussierbar());
    const Objekt zelle = s.brett().zelle(3, 2);
    EXPECT_EQ(zelle.name(), "Spalte 3, Zeile 4: leer");
    EXPECT_EQ(zelle.rolle(), ATSPI_ROLE_TABLE_CELL);
    EXPECT_FALSE(zelle.fokussierbar());
    const auto aktionen = zelle.aktionen();
    ASSERT_EQ(aktionen.size(), 1u);
    EXPECT_EQ(aktionen[0].second, "Kugel setzen");
}

// Real moves by the mouse, a cascade and a new size and player count among them: after each, the
// board's cells, the next player and the score in the tree say what the engine fed the same
// input says.
TEST(Spiel, TheTreeFollowsMovesMadeWithTheMouse) {
    Sitzung s;
    const int zuege[][2] = {{1, 1}, {15, 15}, {1, 15}, {15, 1}, {1, 1}, {2, 2}, {3, 3}, {2, 1}};
    for (const auto& z : zuege) {
        s.p.zelle(z[0], z[1]);
        ASSERT_EQ(zusammen(s.p.abwarten()), "") << "the screen, after " << z[0] << ", " << z[1];
        ASSERT_EQ(zusammen(baumAbwarten(s)), "") << "the tree, after " << z[0] << ", " << z[1];
    }
    kleinesSpiel(s);
    ASSERT_EQ(zusammen(baumAbwarten(s)), "") << "the tree, after the new size and player count";
    const int klein[][2] = {{1, 1}, {5, 5}, {1, 1}, {5, 5}, {2, 1}, {4, 5}, {2, 1}};
    for (const auto& z : klein) {
        s.p.zelle(z[0], z[1]);
        ASSERT_EQ(zusammen(s.p.abwarten()), "") << "the screen, after " << z[0] << ", " << z[1];
        ASSERT_EQ(zusammen(baumAbwarten(s)), "") << "the tree, after " << z[0] << ", " << z[1];
    }
}

// A screen reader that watches hears a move and a cascade: the changed cells it has asked for,
// and the next player.
TEST(Spiel, AWatchingScreenReaderHearsMovesAndCascades) {
    Sitzung s;
    // The cells a screen reader has come across.
    const Objekt brett = s.brett();
    for (const auto& [spalte, zeile] : {std::pair{3, 4}, {1, 1}, {2, 1}, {1, 2}}) {
        ASSERT_TRUE(brett.zelle(zeile - 1, spalte - 1).gueltig());
    }
    Zuhoerer z(brett);
    s.p.zelle(3, 4);
    const Gehoert zug{"name", ATSPI_ROLE_TABLE_CELL, "Spalte 3, Zeile 4: Spieler 1, 1 Kugel"};
    EXPECT_TRUE(z.warteAuf(zug));
    EXPECT_TRUE(z.warteAuf({"description", ATSPI_ROLE_TABLE, "nächster Spieler: Spieler 2"}));
    s.p.zelle(1, 1);
    ASSERT_EQ(zusammen(s.p.abwarten()), "");
    s.p.zelle(15, 15);
    ASSERT_EQ(zusammen(s.p.abwarten()), "");
    s.p.zelle(15, 1);
    ASSERT_EQ(zusammen(s.p.abwarten()), "");
    s.p.zelle(5, 5);
    ASSERT_EQ(zusammen(s.p.abwarten()), "");
    // Player 2's corner spreads into both its neighbours.
    s.p.zelle(1, 1);
    for (const char* zelle : {"Spalte 1, Zeile 1: leer", "Spalte 2, Zeile 1: Spieler 2, 1 Kugel",
                              "Spalte 1, Zeile 2: Spieler 2, 1 Kugel"}) {
        EXPECT_TRUE(z.warteAuf({"name", ATSPI_ROLE_TABLE_CELL, zelle})) << zelle;
    }
    EXPECT_EQ(zusammen(s.p.abwarten()), "");
    EXPECT_EQ(zusammen(baumAbwarten(s)), "");
    const auto& gehoert = z.gehoert();
    EXPECT_EQ(std::count(gehoert.begin(), gehoert.end(), zug), 1)
        << "a cell that did not change is announced again";
}

// A move through a cell's press action shows on the screen and in the tree as the same press of
// the mouse would; on another player's cell it changes nothing.
TEST(Aktion, APressThroughTheTreeIsAMoveAndRefusedOnAnotherPlayersCell) {
    Sitzung s;
    struct Fall {
        int spalte, zeile;
        const char* was;
    };
    const Fall faelle[] = {
        {3, 4, "player 1 on an empty cell"},   {3, 4, "player 2 on player 1's cell"},
        {5, 5, "player 2 on an empty cell"},   {3, 4, "player 3 on player 1's cell"},
        {5, 5, "player 3 on player 2's cell"}, {1, 1, "player 3 on an empty corner"},
    };
    for (const Fall& fall : faelle) {
        const Objekt zelle = s.brett().zelle(fall.zeile - 1, fall.spalte - 1);
        ASSERT_TRUE(zelle.ausfuehren("Press")) << fall.was;
        const Punkt mitte = zellmitte(fall.spalte, fall.zeile, s.p.modell().spiel().groesse());
        s.p.modell().klick(mitte.x, mitte.y, 1, keiner);
        // The press was handed on before the action returned; once the program has handled what
        // came before, it has been made or refused.
        ASSERT_TRUE(s.p.programm().abgleichen());
        EXPECT_EQ(zusammen(s.p.abwarten()), "") << "the screen, after " << fall.was;
        EXPECT_EQ(zusammen(baumAbwarten(s)), "") << "the tree, after " << fall.was;
    }
    EXPECT_EQ(s.p.modell().spiel().zuege(), 3);
}

// The press action while an animated cascade runs changes nothing, as a press of the mouse would:
// not during the move, nor after it. The action is asked for while the program stands still
// (SIGSTOP) at one of the cascade's early pictures, so that it comes during the move however
// busy the machine; the call waits for the program's answer, so it is made from a thread of its
// own, and the program goes on.
TEST(Aktion, APressThroughTheTreeDuringAnAnimatedCascadeChangesNothing) {
    Sitzung s;
    reiheVorbereiten(s);
    if (HasFatalFailure()) {
        return;
    }
    // A cell empty before and after the cascade: a press on it that counted would show.
    const std::pair<int, int> leer = [&] {
        for (int zeile = 5; zeile >= 1; --zeile) {
            for (int spalte = 5; spalte >= 1; --spalte) {
                if (s.p.modell().spiel().feld(spalte, zeile) == 0) {
                    return std::pair{spalte, zeile};
                }
            }
        }
        return std::pair{0, 0};
    }();
    ASSERT_NE(leer.first, 0);
    const Objekt zelle = s.brett().zelle(leer.second - 1, leer.first - 1);
    const Bild vorher = s.p.brettflaeche();
    s.p.zelle(1, 1);
    ASSERT_GE(s.p.modell().animierteBilder(), 5);
    const auto gesehen = s.p.imZugAnhalten(vorher);
    ASSERT_TRUE(gesehen) << "the cascade does not show";
    if (*gesehen + 2 >= s.p.modell().bilder().size()) {
        s.p.programm().fortsetzen();
        FAIL() << "the program stood at picture " << *gesehen << " of "
               << s.p.modell().bilder().size() << ", none of the cascade's first";
    }
    bool ausgefuehrt = false;
    std::thread aktion([&] { ausgefuehrt = zelle.ausfuehren("Press"); });
    s.p.programm().fortsetzen();
    aktion.join();
    ASSERT_TRUE(ausgefuehrt);
    // The model has played the whole move; a press during it comes on top as nothing.
    s.p.modell().imZug(Modell::ImZug::brett);
    EXPECT_EQ(zusammen(s.p.meldungenBeantworten(1)), "");
    EXPECT_EQ(zusammen(s.p.abwarten()), "");
    EXPECT_EQ(zusammen(baumAbwarten(s)), "");
}

// A message box is in the tree with its text, as the box's description and as its label's name;
// closing it works as before, and it leaves the tree.
TEST(Meldung, TheBoxsTextIsInTheTreeAndClosingItWorksAsBefore) {
    Sitzung s;
    kleinesSpiel(s);
    // Player 1 spreads from the corner onto player 2's only ball: player 1 wins.
    s.p.zelle(1, 1);
    ASSERT_EQ(zusammen(s.p.abwarten()), "");
    s.p.zelle(2, 1);
    ASSERT_EQ(zusammen(s.p.abwarten()), "");
    s.p.zelle(1, 1);
    const std::string text = "Spieler 1 gewinnt! Neustart mittels Schalter";
    ASSERT_EQ(s.p.modell().meldungen(), std::vector<std::string>{text});
    ASSERT_TRUE(s.p.programm().warteAufNebenfenster(1)) << "no box";

    const auto boxImBaum = [&] {
        std::optional<Objekt> box;
        for (const Objekt& o : s.app.kinder()) {
            if (o.rolle() == ATSPI_ROLE_DIALOG || o.rolle() == ATSPI_ROLE_ALERT) {
                box = o;
            }
        }
        return box;
    };
    std::optional<Objekt> box;
    ASSERT_TRUE(warteBis([&] { return (box = boxImBaum()).has_value(); }, langeGeduld))
        << "the box is not in the tree";
    EXPECT_EQ(box->name(), "Folvarix");
    EXPECT_EQ(box->beschreibung(), text);
    EXPECT_TRUE(suchen(*box, ATSPI_ROLE_LABEL, text).has_value()) << "no label says the text";
    EXPECT_TRUE(suchen(*box, ATSPI_ROLE_PUSH_BUTTON, "OK").has_value());

    EXPECT_EQ(zusammen(s.p.meldungenBeantworten(1)), "");
    EXPECT_TRUE(warteBis([&] { return !boxImBaum().has_value(); }, langeGeduld))
        << "the closed box stays in the tree";
    EXPECT_EQ(zusammen(s.p.abwarten()), "");
    EXPECT_EQ(zusammen(baumAbwarten(s)), "");
}

} // namespace

int main(int argc, char** argv) {
    return testsAusfuehren(argc, argv);
}
