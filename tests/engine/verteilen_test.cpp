// The cascade: spreading by position, its order, the fallback and the edges of the arrays.
#include "partie.h"

namespace folvarix::test {
namespace {

using Brett = std::vector<std::string>;

// The corner (1, 1) holds two balls and spreads. One goes to (1, 2), which turns from 32 into 23,
// is full for an edge and spreads in turn to (1, 1), (1, 3) and (2, 2); the other goes to (2, 1).
// The corner ends as 21, so it has to be emptied before its balls go out: clearing it afterwards
// would wipe out the ball that came back.
TEST(Verteilen, WorkedCascadeHandsTheFirstCornerBackBeforeItsSecondNeighbour) {
    Partie p;
    p.brett({
        "21 . . . .",
        "32 . . . .",
    });
    p.spiel.setzeSpieler(2);
    Zugspeicher z;
    p.spiel.setzeFeld(1, 1, 22); // player 2's ball on (1, 1)
    p.spiel.verteilen(z, 1, 1);

    EXPECT_EQ(p.brett(), (Brett{
                             "21 21 . . .",
                             ". 21 . . .",
                             "21 . . . .",
                             ". . . . .",
                             ". . . . .",
                         }));
    EXPECT_EQ(z.tiefe, 0);
    // One stop is for (1, 1) with two balls and one for (1, 2) with three; cells that end up with
    // a single ball cause none.
    EXPECT_EQ(p.host.ereignisseAufrufe, 2);
    EXPECT_EQ(p.host.zeichnenAufrufe, 0); // animation off
}

// A press on a cell of the mover, through ziehen, on a 5 x 5 board.
struct Spreizfall {
    // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    int spieler, spalte, zeile;
    // Both are full boards in the notation of brett(). The pressed cell stands in vorher without
    // the ball that ziehen is about to add.
    Brett vorher, nachher;
};

void PrintTo(const Spreizfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Spreizen : public ::testing::TestWithParam<Spreizfall> {};

// The press adds one ball before the cell is examined, so a cell one ball short of full spreads. A
// corner is full with two balls, an edge cell with three and an inside cell with four.
TEST_P(Spreizen, SpreadsToTheNeighboursOfItsPosition) {
    const Spreizfall& f = GetParam();
    Partie p;
    p.brett(f.vorher);
    p.spiel.setzeSpieler(f.spieler);
    p.spiel.ziehen(f.spalte, f.zeile);
    EXPECT_EQ(p.brett(), f.nachher);
    // A cell that is exactly full has one ball for each neighbour on the board, so none may land
    // in the margin of the arrays.
    EXPECT_TRUE(p.ausserhalbLeer());
}

// In the chain case (5, 4) goes from 32 to 33 and spreads. The corner (5, 5) thereby goes from 31
// to 32, spreads as well and hands one ball back to (5, 4), which therefore ends as 31 and not
// empty. In the inside case the conquered cells keep their balls and gain one: 12 becomes 53 and
// 21 becomes 52, both still below four.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Spreizen,
    ::testing::Values(
        Spreizfall{"TopLeftCorner",
                   1,
                   1,
                   1,
                   {"11 . . . .", ". . . . .", ". . . . .", ". . . . .", ". . . . ."},
                   {". 11 . . .", "11 . . . .", ". . . . .", ". . . . .", ". . . . ."}},
        Spreizfall{"BottomLeftCornerPlayerFour",
                   4,
                   1,
                   5,
                   {". . . . .", ". . . . .", ". . . . .", ". . . . .", "41 . . . ."},
                   {". . . . .", ". . . . .", ". . . . .", "41 . . . .", ". 41 . . ."}},
        Spreizfall{"TopRightCornerConquers",
                   2,
                   5,
                   1,
                   {". . . 11 21", ". . . . 31", ". . . . .", ". . . . .", ". . . . ."},
                   {". . . 22 .", ". . . . 22", ". . . . .", ". . . . .", ". . . . ."}},
        Spreizfall{"RightEdgeChainsIntoTheBottomRightCorner",
                   3,
                   5,
                   4,
                   {". . . . .", ". . . . .", ". . . . .", ". . . . 32", ". . . . 31"},
                   {". . . . .", ". . . . .", ". . . . 31", ". . . 31 31", ". . . 31 ."}},
        Spreizfall{"InsideCellHandsLeftRightAboveBelow",
                   5,
                   3,
                   3,
                   {". . . . .", ". . 12 . .", ". 21 53 . .", ". . . . .", ". . . . ."},
                   {". . . . .", ". . 53 . .", ". 52 . 51 .", ". . 51 . .", ". . . . ."}},
        Spreizfall{"InsideCellWithTwoBallsStays",
                   2,
                   3,
                   3,
                   {". . . . .", ". . . . .", ". . 21 . .", ". . . . .", ". . . . ."},
                   {". . . . .", ". . . . .", ". . 22 . .", ". . . . .", ". . . . ."}}),
    ::testing::PrintToStringParamName());

// Cells with two or more balls stop for events and, with animation on, a redraw, spread or not.
struct Haltfall {
    const char* name;
    int spalte, zeile, code;
    bool animation;
    // Expected calls for the whole cascade, the examined neighbours included.
    int ereignisse, zeichnen;
};

void PrintTo(const Haltfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Halt : public ::testing::TestWithParam<Haltfall> {};

// verteilen is called directly, so no ball is added and the cell is examined with just the code
// from the table.
TEST_P(Halt, EventsAndRedrawsBeforeSpreading) {
    const Haltfall& f = GetParam();
    Partie p;
    p.host.animationAn = f.animation;
    p.spiel.setzeFeld(f.spalte, f.zeile, f.code);
    Zugspeicher z;
    p.spiel.verteilen(z, f.spalte, f.zeile);
    EXPECT_EQ(p.host.ereignisseAufrufe, f.ereignisse);
    EXPECT_EQ(p.host.zeichnenAufrufe, f.zeichnen);
    EXPECT_EQ(z.besucht[f.spalte][f.zeile], true);
    // Each level that returns normally takes back its own step; a leftover one would bring later
    // calls closer to the depth limit.
    EXPECT_EQ(z.tiefe, 0);
}

// Two balls are the threshold for a stop, whatever the position: 12 stops on an edge and inside
// without spreading there. Where a cell does spread, its empty neighbours get one ball each and
// add no stop, so the counts stay at 1.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Halt,
    ::testing::Values(Haltfall{"SingleBallNothing", 3, 3, 11, true, 0, 0},
                      Haltfall{"EdgeWithTwoAnimated", 1, 3, 12, true, 1, 1},
                      Haltfall{"InsideWithTwoAnimated", 3, 3, 12, true, 1, 1},
                      Haltfall{"InsideWithThreeAnimated", 3, 3, 13, true, 1, 1},
                      Haltfall{"InsideWithThreeNoAnimation", 3, 3, 13, false, 1, 0},
                      Haltfall{"CornerSpreadingAnimated", 1, 1, 12, true, 1, 1}),
    ::testing::PrintToStringParamName());

// Comparing the whole flag array also shows that no neighbour was examined.
TEST(Verteilen, SingleBallChangesOnlyItsFlag) {
    Partie p;
    p.spiel.setzeFeld(2, 2, 31);
    Zugspeicher z;
    p.spiel.verteilen(z, 2, 2);
    Zugspeicher erwartet;
    erwartet.besucht[2][2] = true;
    EXPECT_EQ(z.besucht, erwartet.besucht);
    EXPECT_EQ(p.spiel.feld(2, 2), 31);
}

// Animation starts switched off and is switched on inside the first event processing. The redraw
// of that same stop already has to see it; if the setting were read before the events, or once per
// cascade, fewer than two redraws would be counted. The second stop is (2, 1), which grows from 13
// to 14.
TEST(Verteilen, AnimationIsAskedAfreshAfterEveryEventProcessing) {
    Partie p;
    p.brett({"12 13 . . .", ". . . . .", ". . . . .", ". . . . .", ". . . . ."});
    p.host.beiEreignissen = [&] { p.host.animationAn = true; };
    Zugspeicher z;
    p.spiel.verteilen(z, 1, 1);
    EXPECT_EQ(p.host.ereignisseAufrufe, 2);
    EXPECT_EQ(p.host.zeichnenAufrufe, 2);
}

// Cells beyond their capacity, as only a fallback leaves them, spread by the rule of a larger
// position; neighbours off the board take balls, and neighbours off the arrays are dropped.
struct Ueberfall {
    const char* name;
    // spieler is the mover who gets the spread balls, while code is the cell's content before the
    // call.
    int groesse, spieler, spalte, zeile, code;
    std::vector<std::array<int, 3>> danach; // column, row, code of every changed cell
};

void PrintTo(const Ueberfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Ueberfuellt : public ::testing::TestWithParam<Ueberfall> {};

// The number of balls picks the row of neighbours here, not the position alone: three balls in a
// corner spread like an edge cell and four balls on an edge like an inside cell. The cell is set
// directly because normal play would have spread it earlier.
TEST_P(Ueberfuellt, SpreadsToTheTableRowsNeighbours) {
    const Ueberfall& f = GetParam();
    Partie p(f.groesse);
    p.spiel.setzeSpieler(f.spieler);
    p.spiel.setzeFeld(f.spalte, f.zeile, f.code);
    Zugspeicher z;
    p.spiel.verteilen(z, f.spalte, f.zeile);

    // Starts all zero, so the spreading cell must end empty and any ball in an unlisted cell fails
    // the comparison.
    Feld erwartet{};
    for (const auto& [c, r, code] : f.danach) {
        erwartet[c][r] = code;
    }
    EXPECT_EQ(p.spiel.feld(), erwartet);
}

// Indices run from 0 to 15. On a board of size 5, row 0 and row 6 still exist in the arrays and
// take balls. On a board of size 15, the corner with 43 would send a ball to row 16, which does
// not exist, so only two of its three balls survive.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Ueberfuellt,
    ::testing::Values(
        Ueberfall{"TopLeftCornerWithThreeUsesTheLeftEdgeRow",
                  5,
                  1,
                  1,
                  1,
                  13,
                  {{1, 0, 11}, {1, 2, 11}, {2, 1, 11}}},
        Ueberfall{"BottomRightCornerWithThreeUsesTheRightEdgeRow",
                  5,
                  2,
                  5,
                  5,
                  23,
                  {{5, 4, 21}, {5, 6, 21}, {4, 5, 21}}},
        Ueberfall{"TopEdgeWithFourUsesTheInsideRow",
                  5,
                  3,
                  3,
                  1,
                  34,
                  {{2, 1, 31}, {4, 1, 31}, {3, 0, 31}, {3, 2, 31}}},
        Ueberfall{"CornerOfTheLargestBoardDropsTheBallBeyondTheArrays",
                  15,
                  4,
                  15,
                  15,
                  43,
                  {{15, 14, 41}, {14, 15, 41}}},
        Ueberfall{"CellOutsideTheBoardDropsTheBallAtMinusOne",
                  5,
                  6,
                  0,
                  3,
                  64,
                  {{1, 3, 61}, {0, 2, 61}, {0, 4, 61}}},
        Ueberfall{"CellAtIndexFifteenDropsTheBallAtSixteen",
                  5,
                  2,
                  15,
                  8,
                  24,
                  {{14, 8, 21}, {15, 7, 21}, {15, 9, 21}}},
        Ueberfall{"OutsideCellWithThreeOnTheTopEdgeRow", 5, 5, 0, 1, 53, {{1, 1, 51}, {0, 2, 51}}}),
    ::testing::PrintToStringParamName());

// A cell never holds more than nine balls: the tenth is not added, the owner still changes and
// the cell is still examined.
TEST(MitKugel, TenthBallIsNotAddedButOwnerChanges) {
    EXPECT_EQ(mitKugel(0, 1), 11);
    EXPECT_EQ(mitKugel(21, 3), 32);
    EXPECT_EQ(mitKugel(40, 2), 21);
    EXPECT_EQ(mitKugel(28, 3), 39);
    EXPECT_EQ(mitKugel(29, 3), 39);
    EXPECT_EQ(mitKugel(69, 1), 19);
}

// The full cell (2, 1) sends a ball to (3, 1), whose nine balls cannot grow. It is emptied when it
// spreads, yet only four neighbours get one ball each, so the other five balls disappear.
TEST(Verteilen, NeighbourWithNineBallsChangesOwnerAndIsStillExamined) {
    Partie p;
    p.spiel.setzeSpieler(3);
    p.spiel.setzeFeld(2, 1, 33); // top edge, full
    p.spiel.setzeFeld(3, 1, 29); // its right neighbour, nine balls of player 2
    Zugspeicher z;
    p.spiel.verteilen(z, 2, 1);
    // (3, 1) became 39, was examined and spread by the inside row: (2, 1), (4, 1), (3, 0), (3, 2).
    EXPECT_EQ(p.spiel.feld(3, 1), 0);
    EXPECT_EQ(p.spiel.feld(3, 0), 31);
    EXPECT_EQ(p.spiel.feld(4, 1), 31);
    EXPECT_EQ(p.spiel.feld(3, 2), 31);
    EXPECT_TRUE(z.besucht[3][1]);
    for (const auto& spalte : p.spiel.feld()) {
        for (Zellcode code : spalte) {
            EXPECT_TRUE(code >= 0 && code <= 69) << code;
        }
    }
}

// Only (3, 3) is still unexamined, so examining it completes the board and triggers the fallback.
// Each cell keeps its ball count and changes owner: 42 becomes 32, and an empty cell becomes 30,
// owned but without balls. The corner keeps four balls as 34 and does not spread.
TEST(Fallback, ExaminingTheLastBoardCellHandsTheWholeBoardToTheMover) {
    Partie p;
    p.brett({"21 . 42 . .", ". . . . .", ". . 13 . .", ". . . . .", ". . . . 24"});
    p.spiel.setzeSpieler(3);
    Zugspeicher z;
    for (int c = 1; c <= 5; ++c) {
        for (int r = 1; r <= 5; ++r) {
            z.besucht[c][r] = !(c == 3 && r == 3);
        }
    }
    p.spiel.verteilen(z, 3, 3);
    EXPECT_EQ(p.brett(), (Brett{
                             "31 30 32 30 30",
                             "30 30 30 30 30",
                             "30 30 33 30 30",
                             "30 30 30 30 30",
                             "30 30 30 30 34",
                         }));
    EXPECT_EQ(z.tiefe, 1);                  // the fallback is not unwound
    EXPECT_EQ(p.host.ereignisseAufrufe, 0); // nor are events processed
}

// With the margin counted in, far more than 25 flags are set although (2, 4) is missing. A
// fallback would have turned (1, 1) from 0 into 10.
TEST(Fallback, FlagsOutsideTheBoardDoNotCountForTheExaminedSet) {
    Partie p;
    p.spiel.setzeFeld(3, 3, 11);
    Zugspeicher z;
    for (auto& spalte : z.besucht) {
        spalte.fill(true);
    }
    z.besucht[2][4] = false; // only one board cell is left unexamined
    p.spiel.verteilen(z, 3, 3);
    EXPECT_EQ(p.spiel.feld(1, 1), 0);
    EXPECT_EQ(z.tiefe, 0);
}

// One ball in each corner, two on the edges and three inside: a single added ball makes the first
// corner spread, and each cell it reaches is then full too. Only the owners are checked, not the
// ball counts.
TEST(Fallback, EveryCellOneBelowCapacityEndsWithTheMoverOwningAll) {
    Partie p(5, 2);
    p.brett({
        "11 22 12 22 11",
        "22 13 23 13 22",
        "12 23 13 23 12",
        "22 13 23 13 22",
        "11 22 12 22 11",
    });
    p.spiel.setzeZuege(10);
    p.spiel.ziehen(1, 1);
    for (int c = 1; c <= 5; ++c) {
        for (int r = 1; r <= 5; ++r) {
            EXPECT_EQ(besitzer(p.spiel.feld(c, r)), 1) << c << ',' << r;
        }
    }
    EXPECT_EQ(p.host.meldungen,
              (std::vector<std::string>{"Spieler 1 gewinnt! Neustart mittels Schalter"}));
}

// The level is raised on entry, so a call that starts at 120 runs as the 121st and falls back.
// Cell (2, 2) keeps its four balls and turns from 14 into 24 instead of spreading.
TEST(Fallback, DepthLimitFallsBackAtTheHundredAndTwentyFirstAndTheFullCellKeepsItsBalls) {
    Partie p;
    p.spiel.setzeSpieler(2);
    p.brett({"12 . . . .", ". 14 . . .", ". . . . .", ". . . . .", ". . . . 31"});
    Zugspeicher z;
    z.tiefe = 120;
    p.spiel.verteilen(z, 2, 2);
    EXPECT_EQ(p.brett(), (Brett{
                             "22 20 20 20 20",
                             "20 24 20 20 20",
                             "20 20 20 20 20",
                             "20 20 20 20 20",
                             "20 20 20 20 21",
                         }));
    EXPECT_EQ(z.tiefe, 121);

    z.tiefe = 119; // one level higher the same cell spreads, and its neighbours fall back
    p.spiel.verteilen(z, 2, 2);
    // It reads 20 and not 0 because the neighbours' fallback ran after the cell had been emptied.
    EXPECT_EQ(p.spiel.feld(2, 2), 20);
    EXPECT_EQ(p.spiel.feld(1, 2), 21);
    EXPECT_EQ(p.spiel.feld(2, 3), 21);
}

// The old size would still wait for (6, 6), which stays unexamined, and the fallback would not
// come. The new size needs only the 25 cells up to (5, 5).
TEST(Fallback, CountedSetMatchesAFullScanWhenTheBoardSizeChangesMidCascade) {
    // A new game on a smaller board arrives through the events of the first spreading cell;
    // the cascade goes on, and the examined-everything test must judge the new size.
    Partie p(6, 2);
    p.brett({". . . . . .", ". . . . . .", ". . 14 . . .", ". . . . . .", ". . . . . .",
             ". . . . . ."});
    Zugspeicher z;
    for (int c = 1; c <= 6; ++c) {
        for (int r = 1; r <= 6; ++r) {
            z.besucht[c][r] = true;
        }
    }
    z.besucht[3][2] = z.besucht[3][3] = z.besucht[6][6] = false;
    bool einmal = true;
    // Acts on the first event processing only, so a later stop could not start another new game
    // and clear the board again. The new game empties the cells, but the running call still hands
    // out its balls, now for player 1.
    p.host.beiEreignissen = [&] {
        if (einmal) {
            einmal = false;
            p.spiel.groesseAendern(5, 0);
        }
    };
    p.spiel.verteilen(z, 3, 3);
    // On the 5 x 5 board every cell but (3, 2) was examined before; its ball completes the set.
    EXPECT_EQ(besitzer(p.spiel.feld(5, 5)), 1);
    EXPECT_EQ(p.spiel.feld(3, 2), 11);
}

// The pairs step just past each end of the indices 0 to 15, then go to the extremes of int. The
// bounds must be tested before any array access, and the level must be left as it was.
TEST(Verteilen, CallsOutsideTheArraysDoNothing) {
    Partie p;
    Zugspeicher z;
    for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {16, 3}, {3, 16}, {INT32_MIN, INT32_MAX}}) {
        p.spiel.verteilen(z, c, r);
    }
    EXPECT_EQ(z.tiefe, 0);
    EXPECT_EQ(p.spiel.feld(), Feld{});
}

} // namespace
} // namespace folvarix::test
