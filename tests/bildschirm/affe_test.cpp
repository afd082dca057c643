// A seeded random walk of real input at the running program on its own X server, checked against
// the model after every action: clicks anywhere in the window with all three buttons, keys alone
// and with modifier keys, moves at rest and inside animated cascades, the computer opponent on
// and off, message boxes answered in every way, the program ended and started again.
//
// FOLVARIX_BILDSCHIRM_SEED replays a walk; FOLVARIX_BILDSCHIRM_AKTIONEN sets its length.
#include "pruefstand.h"

#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

using namespace folvarix::bildschirm;

namespace {

constexpr unsigned vorgabeAktionen = 2000;

unsigned zahlAusUmgebung(const char* name, unsigned vorgabe) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return vorgabe;
    }
    char* ende = nullptr;
    const unsigned long long wert = std::strtoull(text, &ende, 10);
    if (*ende != '\0' || wert > 0xffffffffull) {
        std::fprintf(stderr, "%s must be a number from 0 to 4294967295\n", name);
        std::exit(2);
    }
    return static_cast<unsigned>(wert);
}

class Affe {
public:
    explicit Affe(unsigned saat) : zufall_(saat), p_(testserver()) {}

    // One action, played on the program and the model; its description.
    std::string schritt() {
        const unsigned wurf = zahl(1000);
        if (wurf < 400) {
            return brettdruck();
        }
        if (wurf < 600) {
            return taste(alleTasten[2 + zahl(alleTasten.size() - 2)]); // all but Tab and Escape
        }
        if (wurf < 650) {
            return taste(Taste::tab);
        }
        if (wurf < 655) {
            p_.taste(Taste::escape);
            return "Escape";
        }
        if (wurf < 695) {
            return klick("Neues Spiel", 92, 40);
        }
        if (wurf < 825) {
            return drehfeld();
        }
        if (wurf < 925) {
            return kreuz();
        }
        if (wurf < 950) {
            return klick("the rules text", 20 + zahl(150), 200 + zahl(160), zahl(2) + 1);
        }
        if (wurf < 982) {
            return leereStelle();
        }
        if (wurf < 990) {
            return rad();
        }
        if (wurf < 993) {
            return klick("Ende", anordnung::endeX, anordnung::endeY, 1);
        }
        if (wurf < 995) {
            p_.programm().schliessenAnfordern(p_.programm().hauptfenster().id);
            p_.modell().schliessen();
            return "the window's close request";
        }
        return halten();
    }

    // Waits for what the action brings and compares; the failures, or nothing.
    std::vector<std::string> abwarten() {
        Modell& m = p_.modell();
        if (m.beendet()) {
            const auto status = p_.programm().warteAufEnde();
            if (status != std::optional<int>(0)) {
                return {"the program did not end with status 0: " + p_.programm().ausgabe()};
            }
            p_.neustart();
            ++gezaehlt["program runs"];
            return {};
        }
        gezaehlt["animated pictures"] += m.animierteBilder();
        gezaehlt["message boxes"] += static_cast<int>(m.meldungen().size());
        if (!m.meldungen().empty()) {
            auto fehler = p_.meldungenBeantworten(static_cast<int>(zahl(4)));
            if (!fehler.empty()) {
                return fehler;
            }
        }
        auto unterschiede = p_.abwarten();
        if (unterschiede.empty() && !p_.programm().nebenfenster().empty()) {
            unterschiede.push_back("a window of the program's is open that should not be");
        }
        return unterschiede;
    }

private:
    unsigned zahl(std::size_t n) { return static_cast<unsigned>(zufall_() % n); }

    unsigned modifikatoren(unsigned prozent) {
        if (zahl(100) >= prozent) {
            return keiner;
        }
        const unsigned welche[] = {shift, strg, alt};
        return welche[zahl(3)];
    }

    int knopf(unsigned linksProzent) {
        return zahl(100) < linksProzent ? 1 : 2 + static_cast<int>(zahl(2));
    }

    std::string klick(const std::string& was, int x, int y, int k = 0, unsigned mod = keiner) {
        k = k == 0 ? knopf(80) : k;
        if (testserver().art() == "wein") {
            // Windows' controls take the focus by the left button alone (Qt's by any), and Wine
            // enters the menu bar when Alt is let go after a click.
            const bool aufDemBrett = x >= anordnung::PB1.x && y >= 0;
            k = k <= 3 && !aufDemBrett ? 1 : k;
            mod = mod == alt ? keiner : mod;
        }
        p_.klick(x, y, k, mod);
        return modifikatorname(mod) + "button " + std::to_string(k) + " on " + was + " (" +
               std::to_string(x) + ", " + std::to_string(y) + ")";
    }

    std::string taste(Taste t) {
        unsigned mod = modifikatoren(30);
        if (t == Taste::leer && mod == alt && testserver().art() == "wein") {
            mod = keiner; // on Windows, the window's system menu
        }
        p_.taste(t, mod);
        return "key " + modifikatorname(mod) + name(t) + " (focus " + name(p_.modell().fokus()) +
               " after it)";
    }

    // Mostly a cell the player to move may take, often the fullest of its own so that cascades
    // come about, else anywhere in the board area.
    std::string brettdruck() {
        const folvarix::Spiel& spiel = p_.modell().spiel();
        const int n = spiel.groesse();
        std::vector<Punkt> erlaubt;
        for (int c = 1; c <= n; ++c) {
            for (int r = 1; r <= n; ++r) {
                const int code = spiel.feld(c, r);
                if (code == 0 || code / 10 == spiel.spieler()) {
                    erlaubt.push_back(zellmitte(c, r, n));
                }
            }
        }
        Punkt wo{anordnung::PB1.x + static_cast<int>(zahl(anordnung::PB1.breite)),
                 static_cast<int>(zahl(anordnung::PB1.hoehe))};
        const unsigned art = zahl(100);
        if (const auto gierig = p_.modell().gierigeWahl(); art < 45 && gierig) {
            wo = zellmitte(gierig->spalte, gierig->zeile, n);
        } else if (!erlaubt.empty() && art < 85) {
            wo = erlaubt[zahl(erlaubt.size())];
        }
        const int zuegeVorher = p_.modell().spiel().zuege();
        vorDemZug_ = p_.brettflaeche();
        std::string text = klick("the board", wo.x, wo.y, knopf(70), modifikatoren(15));
        const Modell& m = p_.modell();
        ++gezaehlt[m.spiel().zuege() > zuegeVorher ? "moves" : "refused presses"];
        gezaehlt["moves with an animated cascade"] += m.animierteBilder() >= 2;
        // Input during the cascade, when the move brings no box (the box would wait for it) and
        // its animation lasts long enough for the input to arrive before it ends.
        if (m.animierteBilder() >= 4 && m.meldungen().empty() && zahl(100) < 60) {
            text += ", then " + unterbrechen();
        }
        return text;
    }

    // Input while the move's cascade is on the screen: sent while the program stands still at one
    // of the cascade's pictures with another still to come, so that it arrives during the move
    // however busy the machine.
    std::string unterbrechen() {
        Programm& programm = p_.programm();
        const std::optional<std::size_t> bild = p_.imZugAnhalten(vorDemZug_);
        if (!bild) {
            return "(the cascade never showed)";
        }
        if (*bild + 2 >= p_.modell().bilder().size()) {
            programm.fortsetzen();
            ++gezaehlt["cascades seen too late for input"];
            return "(the cascade was first seen at its end)";
        }
        ++gezaehlt["input during a cascade"];
        const std::string text = eingabeImZug();
        programm.fortsetzen();
        return text;
    }

    std::string eingabeImZug() {
        Programm& programm = p_.programm();
        const unsigned wurf = zahl(100);
        if (wurf < 35) {
            const Punkt z = zellmitte(1 + static_cast<int>(zahl(p_.modell().spiel().groesse())), 1,
                                      p_.modell().spiel().groesse());
            programm.klick(z.x, z.y, knopf(70));
            p_.modell().imZug(Modell::ImZug::brett);
            return "a press on the board during the cascade";
        }
        if (wurf < 50) {
            programm.klick(92, 40);
            p_.modell().imZug(Modell::ImZug::neuesSpiel);
            return "Neues Spiel during the cascade";
        }
        if (wurf < 65 && p_.modell().anzeige().spielfeld < 15) {
            const Rechteck knopf = anordnung::hoch(anordnung::r4);
            programm.klick(knopf.mitteX(), knopf.mitteY());
            p_.modell().imZug(Modell::ImZug::spielfeldHoch);
            return "Spielfeld up during the cascade";
        }
        if (wurf < 85) {
            programm.klick(22, 152);
            p_.modell().imZug(Modell::ImZug::animationAus);
            return "clearing Animation during the cascade";
        }
        if (wurf < 95) {
            p_.taste(Taste::tab);
            return "Tab during the cascade";
        }
        programm.taste(XK_Escape);
        p_.modell().imZug(Modell::ImZug::schliessen);
        return "Escape during the cascade";
    }

    std::string drehfeld() {
        const bool groesse = zahl(2) == 0;
        const Rechteck feld = groesse ? anordnung::r4 : anordnung::r5;
        const char* name = groesse ? "Spielfeld" : "Spieler";
        // Down more often than up: small boards and few players make for cascades and wins.
        const unsigned wo = zahl(10);
        if (wo < 8) {
            const bool hoch = wo < 3;
            const Rechteck k = hoch ? anordnung::hoch(feld) : anordnung::runter(feld);
            return klick(std::string(name) + (hoch ? " up" : " down"), k.mitteX(), k.mitteY(), 0,
                         modifikatoren(10));
        }
        return klick(std::string(name) + " field", feld.x + 4 + static_cast<int>(zahl(26)),
                     feld.y + 4 + static_cast<int>(zahl(14)), 0, modifikatoren(10));
    }

    std::string kreuz() {
        const bool animation = zahl(2) == 0;
        const int y = animation ? 152 : 168;
        const int x = zahl(2) == 0 ? 22 : 60;
        return klick(animation ? "Animation" : "Computergegner", x, y, knopf(85),
                     modifikatoren(10));
    }

    std::string leereStelle() {
        const Punkt stellen[] = {{170, 120}, {100, 600}, {60, 393}, {26, 418}, {130, 422},
                                 {60, 430},  {300, -9},  {180, 60}, {10, 10},  {150, 180}};
        const Punkt s = stellen[zahl(std::size(stellen))];
        return klick("an empty place", s.x, s.y, knopf(50), modifikatoren(20));
    }

    // A turn of the wheel, up or down, over the board, a spin edit or the rules text.
    std::string rad() {
        const Punkt stellen[] = {{500, 300}, {105, 83}, {136, 78}, {105, 111}, {60, 250}};
        const Punkt s = stellen[zahl(std::size(stellen))];
        return klick("a place, turning the wheel", s.x, s.y, 4 + static_cast<int>(zahl(2)));
    }

    // A spin button held until the value has run to its end; each step starts a new game.
    std::string halten() {
        bool groesse = zahl(2) == 0;
        const bool hoch = zahl(2) == 0;
        // Where the spin edits' values are not read (Windows' font, or a scaled toolkit's), only
        // Spielfeld's end shows, in the board's size.
        groesse = groesse || (testserver().vergleichbar() & massstabsteile() & drehfelder) == 0;
        const std::string was = std::string("holding ") + (groesse ? "Spielfeld" : "Spieler") +
                                (hoch ? " up" : " down");
        if (!p_.drehknopfHalten(groesse ? Fokus::r4 : Fokus::r5, hoch)) {
            return was + " (the end of the range never showed)";
        }
        return was;
    }

    std::mt19937 zufall_;
    Pruefstand p_;
    Bild vorDemZug_; // the board area before the last press on it

public:
    // What the walk went through, for its last line.
    std::map<std::string, int> gezaehlt;
};

TEST(Affe, ARandomWalkOfRealInputMatchesTheModelAfterEveryAction) {
    const unsigned saat = zahlAusUmgebung(
        "FOLVARIX_BILDSCHIRM_SEED",
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    const unsigned aktionen = zahlAusUmgebung("FOLVARIX_BILDSCHIRM_AKTIONEN", vorgabeAktionen);
    std::printf("bildschirm-affe: seed %u, %u actions; replay with FOLVARIX_BILDSCHIRM_SEED=%u\n",
                saat, aktionen, saat);
    std::fflush(stdout);
    testserver().auswahlSetzen("7"); // something to paste, and a valid value
    Affe affe(saat);
    std::deque<std::string> zuletzt;
    const auto anfang = std::chrono::steady_clock::now();
    for (unsigned i = 1; i <= aktionen; ++i) {
        const std::string was = affe.schritt();
        zuletzt.push_back('#' + std::to_string(i) + ": " + was);
        if (zuletzt.size() > 12) {
            zuletzt.pop_front();
        }
        const auto fehler = affe.abwarten();
        if (!fehler.empty()) {
            std::string verlauf;
            for (const std::string& z : zuletzt) {
                verlauf += "\n  " + z;
            }
            FAIL() << "after action #" << i << " of the walk with seed " << saat
                   << " (replay with FOLVARIX_BILDSCHIRM_SEED=" << saat << "):" << zusammen(fehler)
                   << "\nthe last actions:" << verlauf;
        }
    }
    const auto sekunden =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - anfang)
            .count();
    std::printf("bildschirm-affe: %u actions in %lld s:", aktionen,
                static_cast<long long>(sekunden));
    for (const auto& [was, wie_oft] : affe.gezaehlt) {
        std::printf(" %d %s;", wie_oft, was.c_str());
    }
    std::printf("\n");
}

} // namespace
