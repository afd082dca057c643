// Start state, new games, the spin edits' changes and the fixtures' checks.
#include "partie.h"

#include <climits>
#include <stdexcept>

namespace folvarix::test {
namespace {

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
    EXPECT_EQ(p.spiel.feld(5, 5), 11);
}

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

TEST(Startzustand, FirstGameDrawsFromTheFixedInitialSeed) {
    Testhost h1, h2;
    Spiel s1{h1}, s2{h2};
    Zufall erwartet;
    erwartet.seed(Zufall::anfangssaat);
    const auto erste = erwartet.naechste();
    EXPECT_EQ(s1.zufall().naechste(), erste);
    EXPECT_EQ(s2.zufall().naechste(), erste);
}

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
    EXPECT_EQ(p.host.zeichnenAufrufe, 0);
}

} // namespace
} // namespace folvarix::test
