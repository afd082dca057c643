// The real program with the real screen reader: Orca on the program's own display server (an X
// server, or with FOLVARIX_BILDSCHIRM_SERVER=wayland a headless sway, Orca then with an X display
// of its own beside it), D-Bus session and AT-SPI bus, driven with its own keys through the server
// as a player drives it, heard through its debug log (see orca.h).
//
// What this relies on in Orca's desktop key layout: Tab moves the focus; in flat review keypad
// 7/8/9 read the previous, current and next line, Insert with keypad 7 goes to the top of the
// window, Insert with keypad 5 reads the object under review, keypad / clicks it, keypad minus
// leaves flat review. Should a later Orca change one of these, the step that uses it fails and
// lists what Orca said.
#include "orca.h"
#include "pruefstand.h"

#include <X11/keysym.h>
#include <cstdio>
#include <gtest/gtest.h>

using namespace folvarix::bildschirm;
using namespace folvarix::atspi;

namespace {

// A key pressed and let go, Orca's modifier, Insert, held around it if asked for; returns what Orca
// answers, a text that starts with `anfang`.
std::optional<std::string> tasteHoeren(Programm& programm, Orca& orca, XKeySym taste,
                                       const std::string& anfang, bool orcataste = false) {
    programm.taste(taste, orcataste ? einfg : keiner);
    return orca.hoeren(anfang);
}

// What a cell of the model's game must read ("Spalte 2, Zeile 1: Spieler 1, 2 Kugeln").
std::string zellentext(const folvarix::Spiel& spiel, int spalte, int zeile) {
    const folvarix::Zellcode code = spiel.feld(spalte, zeile);
    const int anzahl = folvarix::kugeln(code);
    std::string text =
        "Spalte " + std::to_string(spalte) + ", Zeile " + std::to_string(zeile) + ": ";
    if (anzahl == 0) {
        return text + "leer";
    }
    return text + "Spieler " + std::to_string(folvarix::besitzer(code)) + ", " +
           std::to_string(anzahl) + (anzahl == 1 ? " Kugel" : " Kugeln");
}

// Whether flat review's line holds the cells of row `zeile` of the model's game, in order.
bool reiheGelesen(const std::string& gelesen, const folvarix::Spiel& spiel, int zeile) {
    std::size_t ab = 0;
    for (int spalte = 1; spalte <= spiel.groesse(); ++spalte) {
        const std::string zelle = zellentext(spiel, spalte, zeile);
        ab = gelesen.find(zelle, ab);
        if (ab == std::string::npos) {
            return false;
        }
        ab += zelle.size();
    }
    return true;
}

// Flat review's lines at the top of the window, read from there: the menu bar, the indicator, the
// "Neues Spiel" button, and the board's first row. Each line is waited for by what it must say, so
// that an utterance of Orca's own in between (a progress bar's new value, say) changes nothing.
// Nothing when Orca does not read them so.
struct Oben {
    std::string anzeige;
    std::string reihe;
};
std::optional<Oben> obenLesen(Orca& orca, Programm& programm) {
    programm.taste(XK_KP_Home, einfg);
    if (!orca.hoeren("Ende")) { // the menu bar
        return {};
    }
    programm.taste(XK_KP_Prior);
    const auto anzeige = orca.hoeren("nächster Spieler");
    programm.taste(XK_KP_Prior);
    if (!anzeige || !orca.hoeren("Neues Spiel")) {
        return {};
    }
    // A row's line holds its cells; an announcement names one cell only.
    programm.taste(XK_KP_Prior);
    const auto reihe = orca.hoeren(
        [](const std::string& text) {
            return text.starts_with("Spalte 1, Zeile 1:") &&
                   text.find("Spalte 2, Zeile 1:") != std::string::npos;
        },
        "the board's first row");
    if (!reihe) {
        return {};
    }
    return Oben{*anzeige, *reihe};
}

// Whether Orca's click can play a move here. Orca 48 clicks through the cell's press action.
// Orca 43 synthesizes a pointer event, which libatspi on Wayland hands to GNOME's remote-desktop
// interface (org.gnome.Mutter.RemoteDesktop); on any other compositor that aborts Orca.
bool orcaKlicktHier() {
    static const bool klickt = testserver().art() != "wayland" || Orca::version() >= 48;
    return klickt;
}

// From the board's first row in flat review: the first cell, heard, then Orca's click on it, a
// press there, which the model plays too. Where Orca's click cannot work, the pointer's.
bool zelleKlicken(Pruefstand& p, Orca& orca) {
    if (!tasteHoeren(p.programm(), orca, XK_KP_Begin, zellentext(p.modell().spiel(), 1, 1), true)) {
        return false;
    }
    const Punkt mitte = zellmitte(1, 1, 15);
    if (!orcaKlicktHier()) {
        p.klick(mitte.x, mitte.y);
        return true;
    }
    // Orca says nothing of the click itself (43 echoes the key, 48 does not); the screen shows it.
    p.programm().taste(XK_KP_Divide);
    p.modell().klick(mitte.x, mitte.y, 1, keiner);
    return true;
}

// What Orca needs of the program's display server besides its own X display: on Wayland, the
// compositor's socket, as a Wayland session gives it.
std::vector<std::string> orcasAnzeige() {
    std::vector<std::string> anzeige;
    for (const std::string& eintrag : testserver().umgebung()) {
        if (eintrag.starts_with("WAYLAND_DISPLAY=")) {
            anzeige.push_back(eintrag);
        }
    }
    return anzeige;
}

// Leaves flat review, so that it reads the window anew, and reads its top.
std::optional<Oben> neuLesen(Pruefstand& p, Orca& orca) {
    if (!tasteHoeren(p.programm(), orca, XK_KP_Subtract, "Leaving flat review")) {
        return {};
    }
    return obenLesen(orca, p.programm());
}

// Whether the top of the window, as flat review read it, shows the model's game: who moves next
// and the first row.
::testing::AssertionResult obenWieImModell(const std::optional<Oben>& oben, const Modell& modell) {
    if (!oben) {
        return ::testing::AssertionFailure() << "flat review did not read the window's top";
    }
    const std::string anzeige =
        "nächster Spieler: Spieler " + std::to_string(modell.spiel().spieler());
    if (oben->anzeige != anzeige) {
        return ::testing::AssertionFailure() << "the indicator's line reads \"" << oben->anzeige
                                             << "\", not \"" << anzeige << "\"";
    }
    if (!reiheGelesen(oben->reihe, modell.spiel(), 1)) {
        return ::testing::AssertionFailure()
               << "the board's first row reads \"" << oben->reihe << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Waits for the report of a move. Qt 6.8 announces it, and Orca 48 says the text; Qt 6.4 shows it
// as a notification, and Orca 43 says the role first ("notification Spalte 1, …").
std::optional<std::string> berichtHoeren(Orca& orca, const std::string& text) {
    return orca.hoeren(
        [&](const std::string& gesagt) { return gesagt.find(text) != std::string::npos; },
        "the report \"" + text + "\"");
}

// ---- the test ----------------------------------------------------------------------------------

// A player with Orca plays a short game of two: Tab through the controls (and down to two
// players), flat review over the whole board, a move by Orca's click, the other player's by mouse,
// and the winning cascade by Orca's click again; what happened is heard where Qt announces, and
// read by flat review on every release.
TEST(Orca, APlayerPlaysAShortGameByEar) {
    if (const pid_t andere = Orca::anderesLaeuft()) {
        GTEST_SKIP() << "another Orca of this user runs (process " << andere
                     << "), and Orca refuses to start a second";
    }
    if (!orcaKlicktHier()) {
        std::printf("note: the moves go through the pointer, not Orca's click: Orca %d synthesizes "
                    "a pointer event for it, which on Wayland needs GNOME's remote-desktop "
                    "interface, and aborts without it\n",
                    Orca::version());
    }
    // Orca first, as a player has it from the start of the session. (With Qt 6.8 and Orca 48, a
    // program started before Orca sends Orca none of its events.)
    Orca orca(orcasAnzeige());
    ASSERT_TRUE(orca.bereit());
    Pruefstand p{testserver()};
    ASSERT_TRUE(orca.hoeren("Spielregeln")) << "Orca does not say the control with the focus";

    // Tab: each control by its name (a spin button with its value, which Orca 43 says before the
    // role and 48 after it), in the window's order; at the players' spin button, two steps down.
    const std::pair<std::string, std::string> kette[] = {
        {"Animation", ""}, {"Computergegner", ""}, {"Spielfeld", "15"},
        {"Spieler", "4"},  {"Neues Spiel", ""},    {"Spielregeln", ""}};
    for (const auto& [name, wert] : kette) {
        p.modell().taste(Taste::tab, keiner);
        const auto gehoert = tasteHoeren(p.programm(), orca, XK_Tab, name + " ");
        ASSERT_TRUE(gehoert) << "Tab to " << name;
        EXPECT_NE(gehoert->find(wert), std::string::npos) << *gehoert;
        if (name == "Spieler") {
            // What Orca says of the new value is not relied on: Orca 48 says the one before.
            p.taste(Taste::runter);
            p.taste(Taste::runter);
            ASSERT_EQ(zusammen(p.abwarten(alles)), "") << "two players";
        }
    }

    // Flat review reaches the indicator and every row of the board, each on its line with its
    // cells in order.
    ASSERT_TRUE(obenWieImModell(obenLesen(orca, p.programm()), p.modell()));
    for (int zeile = 2; zeile <= 15; ++zeile) {
        const std::string anfang = "Spalte 1, Zeile " + std::to_string(zeile) + ":";
        std::optional<std::string> gelesen;
        // The rules' lines lie between some of the board's rows (two at most), and Orca may say
        // something of its own in between.
        for (int schritt = 0; schritt < 6 && !gelesen; ++schritt) {
            const auto text = tasteHoeren(p.programm(), orca, XK_KP_Prior, "");
            ASSERT_TRUE(text);
            if (text->find(anfang) != std::string::npos) {
                gelesen = text;
            }
        }
        ASSERT_TRUE(gelesen) << "flat review does not reach row " << zeile;
        EXPECT_TRUE(reiheGelesen(*gelesen, p.modell().spiel(), zeile)) << *gelesen;
    }

    // Player 1 by Orca's click on the first cell: the ball shows on the screen.
    ASSERT_TRUE(obenLesen(orca, p.programm()));
    ASSERT_TRUE(zelleKlicken(p, orca));
    EXPECT_EQ(zusammen(p.abwarten(brett)), "") << "the screen, after Orca's click";
    // Heard without the focus moving.
    EXPECT_TRUE(
        berichtHoeren(orca, "Spalte 1, Zeile 1: Spieler 1, 1 Kugel. nächster Spieler: Spieler 2"));
    // Read again by flat review, on every release.
    ASSERT_TRUE(obenWieImModell(neuLesen(p, orca), p.modell()));

    // Player 2 by mouse, beside it.
    const Punkt daneben = zellmitte(2, 1, 15);
    p.klick(daneben.x, daneben.y);
    EXPECT_EQ(zusammen(p.abwarten(brett)), "") << "the screen, after the mouse's click";
    EXPECT_TRUE(
        berichtHoeren(orca, "Spalte 2, Zeile 1: Spieler 2, 1 Kugel. nächster Spieler: Spieler 1"));
    ASSERT_TRUE(obenWieImModell(neuLesen(p, orca), p.modell()));

    // Player 1's second ball fills the corner: it spreads to both neighbours and takes player 2's
    // only cell, and player 1 wins. Orca reads the message box on every release.
    ASSERT_TRUE(zelleKlicken(p, orca));
    ASSERT_EQ(p.modell().meldungen().size(), 1u);
    EXPECT_TRUE(orca.hoeren(p.modell().meldungen().front()));
    EXPECT_EQ(zusammen(p.meldungenBeantworten(1)), "");
    EXPECT_EQ(zusammen(p.abwarten(brett)), "") << "the screen, after the cascade";
    // The box took the focus, which ended flat review. Once Orca has said where the focus went
    // back to, flat review starts anew on the board as it is now. The report says what the move
    // did (the box said who won), before or after the focus.
    EXPECT_TRUE(
        orca.alleHoeren({"Spielregeln", "Spalte 1, Zeile 1: leer. 2 weitere Felder geändert"}));
    EXPECT_TRUE(obenWieImModell(obenLesen(orca, p.programm()), p.modell())); // the winner moves
}

} // namespace

int main(int argc, char** argv) {
    return testsAusfuehren(argc, argv);
}
