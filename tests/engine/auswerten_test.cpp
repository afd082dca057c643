// The move cycle's checks and the judging of a position: winners, defeat, elimination, turns.
#include "partie.h"

#include <climits>

namespace folvarix::test {
namespace {

using Texte = std::vector<std::string>;
// The tests compare these messages letter by letter, so a change of wording in the game has to be
// made here too.
const std::string verloren = "Sie haben gegen den Computer verloren! Neustart mittels Schalter";
std::string gewinnt(int k) {
    return "Spieler " + std::to_string(k) + " gewinnt! Neustart mittels Schalter";
}

TEST(Ziehen, FirstMoveOfTheGamePutsOneBallAndPassesTheTurn) {
    Partie p(15, 4);
    p.spiel.ziehen(1, 1);
    // A cell holds ten times its owner plus its balls: 11 is one ball of player 1.
    EXPECT_EQ(p.spiel.feld(1, 1), 11);
    EXPECT_EQ(p.spiel.zuege(), 1);
    EXPECT_EQ(p.spiel.spieler(), 2);
    EXPECT_EQ(p.host.zeichnenAufrufe, 1);
    EXPECT_TRUE(p.host.meldungen.empty());
    // All six players are looked at although four take part: nobody is marked as out this early,
    // not even those beyond the player count.
    for (int k = 1; k <= 6; ++k) {
        EXPECT_TRUE(p.spiel.aktiv(k));
    }
}

TEST(Ziehen, RefusedPressesChangeNothing) {
    // Coordinates count from 1, so 0 and 6 lie just outside this board on either side. The extreme
    // values would expose index arithmetic done before the range check.
    const std::pair<int, int> presses[] = {
        {0, 1},       {1, 0},       {6, 1},   {1, 6}, {-1, 3},
        {INT_MIN, 1}, {1, INT_MAX}, {16, 16}, {2, 2}}; // (2, 2) belongs to player 3
    Partie p;
    p.spiel.setzeFeld(2, 2, 31);
    for (auto [c, r] : presses) {
        p.spiel.ziehen(c, r);
    }
    Feld erwartet{};
    erwartet[2][2] = 31;
    // Comparing the whole array also catches a stray write outside the playing area.
    EXPECT_EQ(p.spiel.feld(), erwartet);
    EXPECT_EQ(p.spiel.zuege(), 0);
    EXPECT_EQ(p.spiel.spieler(), 1);
    EXPECT_EQ(p.host.zeichnenAufrufe, 0);
}

TEST(Ziehen, OwnCellGainsABallAndKeepsBelowCapacity) {
    Partie p;
    p.spiel.setzeFeld(3, 3, 21);
    p.spiel.setzeSpieler(2);
    p.spiel.ziehen(3, 3);
    // Player 2's cell goes from one ball to two, 21 to 22, and the turn passes to 3.
    EXPECT_EQ(p.spiel.feld(3, 3), 22);
    EXPECT_EQ(p.spiel.spieler(), 3);
}

TEST(Ziehen, MoveCounterStopsAtItsLargestValue) {
    Partie p;
    // One more increment would overflow a signed int, which is undefined behaviour, so the counter
    // has to stay where it is.
    p.spiel.setzeZuege(INT_MAX);
    p.spiel.ziehen(3, 3);
    EXPECT_EQ(p.spiel.zuege(), INT_MAX);
}

// One evaluation of a laid-out 5 x 5 board.
struct Urteilsfall {
    const char* name;
    std::vector<std::string> brett;
    int spielerzahl, spieler, zuege;
    bool computer;
    std::vector<int> schonRaus; // players inactive before
    Texte meldungen;
    int spielerDanach;
    std::vector<int> rausDanach; // players inactive after
};

// GoogleTest finds this function by its name. PrintToStringParamName builds the test names from
// its output, so each case needs a unique name of letters, digits and underscores.
void PrintTo(const Urteilsfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Urteil : public ::testing::TestWithParam<Urteilsfall> {};

TEST_P(Urteil, JudgesThePosition) {
    const Urteilsfall& f = GetParam();
    Partie p(5, f.spielerzahl);
    p.brett(f.brett);
    p.spiel.setzeSpieler(f.spieler);
    p.spiel.setzeZuege(f.zuege);
    p.host.computerAn = f.computer;
    for (int k : f.schonRaus) {
        p.spiel.setzeAktiv(k, false);
    }

    // Called directly, without ziehen, so the position and the move count are judged exactly as
    // laid out.
    p.spiel.auswerten();

    EXPECT_EQ(p.host.meldungen, f.meldungen);
    EXPECT_EQ(p.spiel.spieler(), f.spielerDanach);
    std::vector<int> raus;
    // Goes up to six whatever the player count, which is why a case with four players can expect 5
    // and 6 among those out.
    for (int k = 1; k <= 6; ++k) {
        if (!p.spiel.aktiv(k)) {
            raus.push_back(k);
        }
    }
    EXPECT_EQ(raus, f.rausDanach);
}

const std::vector<std::string> leer5 = {". . . . .", ". . . . .", ". . . . .", ". . . . .",
                                        ". . . . ."};
const std::vector<std::string> nurEins = {"11 . . . .", ". . . . .", ". . . . .", ". . . . .",
                                          ". . . . ."};
const std::vector<std::string> einsUndDrei = {"11 . . . .", ". . . . .", ". . 31 . .", ". . . . .",
                                              ". . . . ."};
// Player 1 owns nothing here, so the same board yields defeat and win with the computer on, but
// only the win with it off.
const std::vector<std::string> nurZwei = {". . . . .", ". . . . .", ". . 22 . .", ". . . . .",
                                          ". . . . ."};
// A 40 belongs to player 4 without holding a ball; ownership alone makes the board full.
const std::vector<std::string> alleVier = {"41 40 40 40 40", "40 40 40 40 40", "40 40 40 40 40",
                                           "40 40 40 40 40", "40 40 40 40 42"};

// Most cases sit around one threshold: with four players, a lone owner wins at move 5 but not at
// move 4, while a full board wins even at move 1. A win keeps the turn and marks nobody as out.
// Without one, players who own no cell drop out past the threshold and the turn skips them: in
// DefeatWithoutWinnerEliminatesPlayerOne it goes from 3 past 1 to 2.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Urteil,
    ::testing::Values(
        Urteilsfall{"EarlyMoveNobodyWinsOrLeaves", nurEins, 4, 1, 1, false, {}, {}, 2, {}},
        Urteilsfall{
            "FullBoardWinsAtOnceKeepingTheTurn", alleVier, 4, 4, 1, false, {}, {gewinnt(4)}, 4, {}},
        Urteilsfall{"LastOneStandingOnceMovesExceedPlayers",
                    nurEins,
                    4,
                    1,
                    5,
                    false,
                    {},
                    {gewinnt(1)},
                    1,
                    {}},
        Urteilsfall{
            "NoLastOneStandingWhileMovesEqualPlayers", nurEins, 4, 1, 4, false, {}, {}, 2, {}},
        Urteilsfall{"TwoPlayersFromTheThirdMove", nurEins, 2, 1, 3, false, {}, {gewinnt(1)}, 1, {}},
        Urteilsfall{"EliminationAndPassingSkipTheLosers",
                    einsUndDrei,
                    4,
                    1,
                    5,
                    false,
                    {},
                    {},
                    3,
                    {2, 4, 5, 6}},
        Urteilsfall{
            "DefeatThenWinInThatOrder", nurZwei, 4, 2, 5, true, {}, {verloren, gewinnt(2)}, 2, {}},
        Urteilsfall{"DefeatWithoutWinnerEliminatesPlayerOne",
                    {"21 . . . .", ". . . . .", ". . 31 . .", ". . . . .", ". . . . ."},
                    3,
                    3,
                    9,
                    true,
                    {},
                    {verloren},
                    2,
                    {1, 4, 5, 6}},
        Urteilsfall{
            "NoDefeatMessageWithoutComputer", nurZwei, 4, 2, 5, false, {}, {gewinnt(2)}, 2, {}},
        Urteilsfall{"TurnSkipsAnInactivePlayer", nurEins, 4, 2, 1, false, {3}, {}, 4, {3}},
        Urteilsfall{"TurnWrapsAfterTheLastPlayer", nurEins, 4, 4, 1, false, {3}, {}, 1, {3}},
        // An emptied board eliminates everybody: the turn search stops after one round.
        Urteilsfall{"NobodyLeftDoesNotHang", leer5, 4, 2, 9, false, {}, {}, 2, {1, 2, 3, 4, 5, 6}}),
    ::testing::PrintToStringParamName());

} // namespace
} // namespace folvarix::test
