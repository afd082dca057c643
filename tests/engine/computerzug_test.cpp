// The computer opponent: its greedy choice, its candidate order and its turns.
#include "partie.h"

#include <set>

namespace folvarix::test {
namespace {

using Zug = std::array<int, 3>;
using Zuege = std::vector<Zug>;

TEST(Computerzug, AddsToItsFullestCellEvenWhenAnotherWouldSpread) {
    for (std::uint32_t saat = 0; saat < 20; ++saat) {
        Partie q(5, 2);
        q.brett({"21 . . . .", ". . . . .", ". . 23 . .", ". . . . .", ". . . . ."});
        q.spiel.setzeSpieler(2);
        q.spiel.zufall().seed(saat);
        Zugspeicher z;
        q.spiel.computerzug(z);
        EXPECT_EQ(q.host.computer, (Zuege{{2, 3, 3}}));
        EXPECT_EQ(q.spiel.feld(3, 3), 0); // four balls inside: it spread
    }
}

// Over many seeds the choice covers exactly the candidates, and for each seed it is the
// candidate at place d of the column-then-row order.
struct Wahlfall {
    const char* name;
    int groesse;
    std::vector<std::array<int, 3>> zellen;      // column, row, code
    std::vector<std::pair<int, int>> kandidaten; // in column-then-row order
};

void PrintTo(const Wahlfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Wahl : public ::testing::TestWithParam<Wahlfall> {};

TEST_P(Wahl, DrawsUniformlyAmongTheBestInColumnThenRowOrder) {
    const Wahlfall& f = GetParam();
    std::set<std::pair<int, int>> gesehen;
    for (std::uint32_t saat = 0; saat < 400; ++saat) {
        Partie p(f.groesse, 2);
        for (const auto& [c, r, code] : f.zellen) {
            p.spiel.setzeFeld(c, r, code);
        }
        p.spiel.setzeSpieler(2);
        p.spiel.zufall().seed(saat);
        Zufall vorhersage;
        vorhersage.seed(saat);
        const auto& erwartet = f.kandidaten[vorhersage.unter(int(f.kandidaten.size()))];

        Zugspeicher z;
        p.spiel.computerzug(z);
        ASSERT_EQ(p.host.computer.size(), 1u);
        const auto [k, c, r] = p.host.computer[0];
        EXPECT_EQ(std::pair(c, r), erwartet) << "seed " << saat;
        gesehen.insert({c, r});
    }
    EXPECT_EQ(gesehen, std::set(f.kandidaten.begin(), f.kandidaten.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Wahl,
    ::testing::Values(
        Wahlfall{"SeveralCellsWithTheMostBalls",
                 5,
                 {{1, 4, 22}, {4, 1, 22}, {2, 2, 21}, {3, 3, 33}, {5, 2, 22}},
                 {{1, 4}, {4, 1}, {5, 2}}},
        Wahlfall{"NoBallYetTakesAnEmptyCellOrAnOwnEmptyOne",
                 5,
                 {{1, 1, 11}, {1, 2, 31}, {1, 3, 20}, {1, 4, 12}, {1, 5, 11}, {2, 1, 11},
                  {2, 2, 11}, {2, 3, 11}, {2, 4, 11}, {2, 5, 11}, {3, 1, 11}, {3, 2, 11},
                  {3, 3, 11}, {3, 4, 11}, {3, 5, 11}, {4, 1, 11}, {4, 2, 11}, {4, 3, 11},
                  {4, 4, 11}, {4, 5, 11}, {5, 1, 11}, {5, 2, 11}, {5, 3, 11}},
                 {{1, 3}, {5, 4}, {5, 5}}},
        Wahlfall{"SmallBoardNeverChoosesBeyondItsSize",
                 5,
                 {},
                 {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
                  {2, 5}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 1}, {4, 2}, {4, 3},
                  {4, 4}, {4, 5}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}}),
    ::testing::PrintToStringParamName());

TEST(Computerzug, PlayersMoveInOrderAndTheTurnComesBackToTheHuman) {
    Partie p(15, 4);
    p.host.computerAn = true;
    p.spiel.ziehen(8, 8);
    ASSERT_EQ(p.host.computer.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.host.computer[i][0], i + 2);
        const auto [k, c, r] = p.host.computer[i];
        EXPECT_EQ(p.spiel.feld(c, r), k * 10 + 1);
    }
    EXPECT_EQ(p.spiel.zuege(), 4);
    EXPECT_EQ(p.spiel.spieler(), 1);
    EXPECT_EQ(p.host.zeichnenAufrufe, 4); // the human's move and each computer turn
    EXPECT_EQ(p.host.ereignisseAufrufe, 3);
}

TEST(Computerzug, InactivePlayersAreSkippedWithoutCountingEventsOrRedraw) {
    Partie p(5, 4);
    p.spiel.setzeAktiv(3, false);
    p.spiel.setzeAktiv(4, false);
    p.spiel.setzeSpieler(2);
    Zugspeicher z;
    p.spiel.computerzug(z);
    ASSERT_EQ(p.host.computer.size(), 1u);
    EXPECT_EQ(p.host.computer[0][0], 2);
    EXPECT_EQ(p.spiel.zuege(), 1);
    EXPECT_EQ(p.host.ereignisseAufrufe, 1);
    EXPECT_EQ(p.host.zeichnenAufrufe, 1);
}

TEST(Computerzug, WithTwoPlayersOnlyPlayerTwoMoves) {
    Partie p(5, 2);
    p.host.computerAn = true;
    p.spiel.ziehen(1, 1);
    ASSERT_EQ(p.host.computer.size(), 1u);
    EXPECT_EQ(p.host.computer[0][0], 2);
}

TEST(Computerzug, NothingToChooseStillCountsProcessesEventsAndRedraws) {
    Partie p(5, 3);
    for (int c = 1; c <= 5; ++c) {
        for (int r = 1; r <= 5; ++r) {
            p.spiel.setzeFeld(c, r, 11);
        }
    }
    p.spiel.setzeZuege(7);
    Zugspeicher z;
    p.spiel.computerzug(z);
    EXPECT_TRUE(p.host.computer.empty());
    EXPECT_EQ(p.spiel.zuege(), 9);
    EXPECT_EQ(p.spiel.spieler(), 1); // no evaluation, no passing of the turn
    EXPECT_TRUE(p.host.meldungen.empty());
    EXPECT_EQ(p.host.ereignisseAufrufe, 2);
    EXPECT_EQ(p.host.zeichnenAufrufe, 2);
}

TEST(Computerzug, AComputerWinIsAnnouncedAndTheRemainingPlayersStillMove) {
    Partie p(5, 3);
    p.host.computerAn = true;
    // Player 2's only cell is a full corner; spreading wins the two remaining cells of player 1.
    p.brett({"21 11 . . .", "11 . . . .", ". . . . .", ". . . . .", ". . . . ."});
    p.spiel.setzeSpieler(2);
    p.spiel.setzeZuege(6);
    Zugspeicher z;
    p.spiel.computerzug(z);
    const std::string verloren = "Sie haben gegen den Computer verloren! Neustart mittels Schalter";
    // Player 3's turn is judged too: player 1 still holds nothing, nobody is alone any more.
    EXPECT_EQ(p.host.meldungen,
              (std::vector<std::string>{verloren, "Spieler 2 gewinnt! Neustart mittels Schalter",
                                        verloren}));
    ASSERT_EQ(p.host.computer.size(), 2u);
    EXPECT_EQ(p.host.computer[1][0], 3);
}

// When the loop reaches player k while the turn is elsewhere, k moves as itself: the ball and
// the cells its cascade conquers are k's, and the turn passes on from k.
TEST(Computerzug, PlayerMovesAsItselfWhenTheTurnIsElsewhere) {
    Partie p(5, 3);
    p.brett({"31 . . . .", ". . . . .", ". . . . .", ". . . . .", "21 11 . . ."});
    p.spiel.setzeAktiv(3, false);
    p.spiel.setzeSpieler(1); // after a win the turn stayed with player 1
    Zugspeicher z;
    p.spiel.computerzug(z);
    // Player 2 adds to its one-ball corner (1, 5), which spreads and conquers (1, 4) and (2, 5).
    EXPECT_EQ(p.host.computer, (Zuege{{2, 1, 5}}));
    EXPECT_EQ(p.spiel.feld(1, 4), 21);
    EXPECT_EQ(p.spiel.feld(2, 5), 22);
    EXPECT_EQ(p.spiel.spieler(), 1); // passed on from 2, skipping inactive 3
}

} // namespace
} // namespace folvarix::test
