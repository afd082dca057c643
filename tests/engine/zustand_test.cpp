// Start state, new games, the spin edits' changes and the fixtures' checks.
#include "invariante.h"
#include "partie.h"

#include <climits>
#include <stdexcept>

namespace folvarix::test {
namespace {

// Builds Spiel directly, because Partie changes size and player count and empties the host's
// record. All six players are active although only four take part.
TEST(Startzustand, EmptyFifteenByFifteenFourPlayersNothingDrawn) {
    Testhost host;
    Spiel spiel{host};
    EXPECT_EQ(spiel.groesse(), 15);
    EXPECT_EQ(spiel.spielerzahl(), 4);
    EXPECT_EQ(spiel.spieler(), 1);
    EXPECT_EQ(spiel.zuege(), 0);
    EXPECT_EQ(spiel.feld(), Feld{});
    for (int k = 1; k <= 6; ++k) {
        EXPECT_TRUE(spiel.aktiv(k)) << k;
    }
    EXPECT_EQ(host.zeichnenAufrufe, 0);
}

// Cells (0, 0) and (15, 15) are opposite ends of the arrays, and (0, 0) lies outside the board, so
// clearing just the board would leave a ball behind. The setters do not draw; the one redraw comes
// from the new game.
TEST(Neuesspiel, ClearsAllCellsAndFlagsKeepsSizeAndPlayersDrawsOnce) {
    Partie p(15, 5);
    p.spiel.setzeFeld(0, 0, 11);
    p.spiel.setzeFeld(15, 15, 69);
    p.spiel.setzeFeld(7, 7, 34);
    p.spiel.setzeSpieler(3);
    p.spiel.setzeZuege(40);
    p.spiel.setzeAktiv(2, false);

    p.spiel.neuesspiel(99);

    EXPECT_EQ(p.spiel.feld(), Feld{});
    EXPECT_EQ(p.spiel.spieler(), 1);
    EXPECT_EQ(p.spiel.zuege(), 0);
    EXPECT_TRUE(p.spiel.aktiv(2));
    EXPECT_EQ(p.spiel.groesse(), 15);
    EXPECT_EQ(p.spiel.spielerzahl(), 5);
    EXPECT_EQ(p.host.zeichnenAufrufe, 1);
}

// Changing the size starts a new game. Clearing only the new 5 x 5 area would leave balls of the
// old board in the arrays.
TEST(Neuesspiel, SizeChangeFromFifteenToFiveClearsEveryCellAndPlaysOnFiveOnly) {
    Partie p(15, 4);
    for (int c = 1; c <= 15; ++c) {
        for (int r = 1; r <= 15; ++r) {
            p.spiel.setzeFeld(c, r, 21);
        }
    }
    p.spiel.groesseAendern(5, 7);
    EXPECT_EQ(p.spiel.feld(), Feld{});
    EXPECT_EQ(p.host.zeichnenAufrufe, 1);

    p.spiel.ziehen(6, 1); // beyond the new board
    EXPECT_EQ(p.spiel.zuege(), 0);
    p.spiel.ziehen(5, 5);
    // The code 11 shows that the refused press on (6, 1) did not use up player 1's turn.
    EXPECT_EQ(p.spiel.feld(5, 5), 11);
}

// Two moves bring the turn to player 3, a number that no longer exists among two players, so the
// turn has to be reset along with the count.
TEST(Neuesspiel, PlayerCountChangeMidGameGivesTurnToPlayerOne) {
    Partie p(5, 4);
    p.spiel.ziehen(1, 1);
    p.spiel.ziehen(3, 3);
    ASSERT_EQ(p.spiel.spieler(), 3);
    p.spiel.spielerzahlAendern(2, 0);
    EXPECT_EQ(p.spiel.spielerzahl(), 2);
    EXPECT_EQ(p.spiel.spieler(), 1);
    EXPECT_EQ(p.spiel.feld(), Feld{});
}

// The next draw equals the first one after seeding, so starting a game must not take a number from
// the generator itself. Partie has already seeded it with 0, which the new value has to replace.
TEST(Neuesspiel, SeedsTheGeneratorFromTheClockValue) {
    Partie a, b;
    a.spiel.neuesspiel(1234);
    b.spiel.neuesspiel(1234);
    Zufall erwartet;
    erwartet.seed(1234);
    const std::uint32_t ersteZiehung = erwartet.naechste();
    EXPECT_EQ(a.spiel.zufall().naechste(), ersteZiehung);
    EXPECT_EQ(b.spiel.zufall().naechste(), ersteZiehung);
}

// Uses Spiel without Partie, whose size and player changes start new games and so reseed the
// generator.
TEST(Startzustand, FirstGameDrawsFromTheFixedInitialSeed) {
    Testhost h1, h2;
    Spiel s1{h1}, s2{h2};
    Zufall erwartet;
    erwartet.seed(Zufall::anfangssaat);
    const auto erste = erwartet.naechste();
    EXPECT_EQ(s1.zufall().naechste(), erste);
    EXPECT_EQ(s2.zufall().naechste(), erste);
}

// Mostly tries values one step beyond a limit: indices 0 to 15, codes 0 to 69, players 1 to 6,
// sizes 5 to 15, player counts 2 to 6 and no negative move count. Reading is checked as well as
// writing.
TEST(Fixtures, RejectValuesOutsideTheStateAndChangeNothing) {
    Partie p;
    EXPECT_THROW(p.spiel.setzeFeld(-1, 0, 0), std::out_of_range);
    EXPECT_THROW(p.spiel.setzeFeld(0, 16, 0), std::out_of_range);
    EXPECT_THROW(p.spiel.setzeFeld(1, 1, 70), std::out_of_range);
    EXPECT_THROW(p.spiel.setzeFeld(1, 1, -1), std::out_of_range);
    EXPECT_THROW(p.spiel.setzeSpieler(0), std::out_of_range);
    EXPECT_THROW(p.spiel.setzeSpieler(7), std::out_of_range);
    EXPECT_THROW(p.spiel.setzeZuege(-1), std::out_of_range);
    EXPECT_THROW(p.spiel.setzeAktiv(0, false), std::out_of_range);
    EXPECT_THROW(p.spiel.groesseAendern(4, 0), std::out_of_range);
    EXPECT_THROW(p.spiel.groesseAendern(16, 0), std::out_of_range);
    EXPECT_THROW(p.spiel.spielerzahlAendern(1, 0), std::out_of_range);
    EXPECT_THROW(p.spiel.spielerzahlAendern(7, 0), std::out_of_range);
    EXPECT_THROW(p.spiel.feld(16, 0), std::out_of_range);
    EXPECT_THROW(p.spiel.aktiv(7), std::out_of_range);
    EXPECT_EQ(p.spiel.feld(), Feld{});
    EXPECT_EQ(p.spiel.groesse(), 5);
    EXPECT_EQ(p.spiel.spielerzahl(), 4);
    EXPECT_EQ(p.spiel.spieler(), 1);
    // A rejected size or player count must throw before a new game begins, or it would already
    // have redrawn.
    EXPECT_EQ(p.host.zeichnenAufrufe, 0);
}

// The soundness check names the first fault of a state, and finds none in the extremes the
// fixtures allow.
struct Zustandsfall {
    const char* name;
    int spalte, zeile, code; // one cell changed on an empty board
    int spieler, groesse, spielerzahl, zuege;
    const char* fehler; // a part of the expected text; empty for a sound state
};

void PrintTo(const Zustandsfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Zustandspruefung : public ::testing::TestWithParam<Zustandsfall> {};

// The state is passed as loose values, because the setters of Spiel would refuse the faulty ones.
TEST_P(Zustandspruefung, NamesTheFirstFault) {
    const Zustandsfall& f = GetParam();
    Feld feld{};
    feld[f.spalte][f.zeile] = f.code;
    const std::string fehler = zustandsfehler(feld, f.spieler, f.groesse, f.spielerzahl, f.zuege);
    // An empty text is found in every string, so a sound state needs its own comparison, or it
    // would pass with any fault reported.
    if (*f.fehler == '\0') {
        EXPECT_EQ(fehler, "");
    } else {
        EXPECT_NE(fehler.find(f.fehler), std::string::npos) << fehler;
    }
}

// Apart from the sound rows and the last one, each row breaks a single rule. The last breaks two,
// code 99 and player 9, and expects the cell to be named.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Zustandspruefung,
    ::testing::Values(
        Zustandsfall{"sound_extremes", 15, 15, 69, 6, 15, 6, INT_MAX, ""},
        Zustandsfall{"sound_smallest", 0, 0, 0, 1, 5, 2, 0, ""},
        Zustandsfall{"code_70", 15, 0, 70, 1, 15, 4, 0, "cell 15,0 holds code 70"},
        Zustandsfall{"code_negative", 0, 15, -1, 1, 15, 4, 0, "cell 0,15 holds code -1"},
        Zustandsfall{"player_0", 1, 1, 11, 0, 15, 4, 0, "spieler is 0"},
        Zustandsfall{"player_7", 1, 1, 11, 7, 15, 4, 0, "spieler is 7"},
        Zustandsfall{"size_4", 1, 1, 11, 1, 4, 4, 0, "groesse is 4"},
        Zustandsfall{"size_16", 1, 1, 11, 1, 16, 4, 0, "groesse is 16"},
        Zustandsfall{"players_1", 1, 1, 11, 1, 15, 1, 0, "spielerzahl is 1"},
        Zustandsfall{"moves_negative", 1, 1, 11, 1, 15, 4, INT_MIN, "zuege is -2147483648"},
        // The cells come first.
        Zustandsfall{"cell_before_player", 3, 4, 99, 9, 15, 4, 0, "cell 3,4"}),
    ::testing::PrintToStringParamName());

// All 256 cells hold 69, the margin included, so each ball handed to a nine-ball cell meets the
// cap. Plain counting would turn 69 into 70, which is no valid code.
TEST(Zustandspruefung, AGameStaysSoundThroughItsSetters) {
    Partie p(15, 6);
    for (int spalte = 0; spalte < feldmass; ++spalte) {
        for (int zeile = 0; zeile < feldmass; ++zeile) {
            p.spiel.setzeFeld(spalte, zeile, hoechsterZellcode);
        }
    }
    p.spiel.setzeSpieler(6);
    p.spiel.setzeZuege(INT_MAX);
    EXPECT_EQ(zustandsfehler(p.spiel), "");
    p.spiel.ziehen(8, 8); // tenth balls everywhere, the move counter at its top
    EXPECT_EQ(zustandsfehler(p.spiel), "");
    // The press is counted, but the counter stays at its maximum; adding one would overflow a
    // signed int.
    EXPECT_EQ(p.spiel.zuege(), INT_MAX);
}

} // namespace
} // namespace folvarix::test
