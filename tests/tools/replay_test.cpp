// folvarix-replay end to end: scripts in, JSON state lines and exit codes out.
#include "aufruf.h"
#include "json.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace folvarix::test {
namespace {

// Runs the replay tool as a separate process and checks its state lines, error text and exit
// status. Most tests go through abspielen, which feeds a script to standard input and parses each
// output line into a Json; those that need raw output or a script path call aufrufen directly.
// States are addressed by position, so a test has to know which commands print one: size, players,
// new, press and print do, while set, turn, moves, seed, animation and computer do not.
struct Lauf {
    std::vector<Json> zustaende;
    std::string fehler;
    int status = -1;
};

// Runs the tool on a script given on standard input, reading its state lines.
Lauf abspielen(const std::string& skript) {
    const Aufruf aufruf = aufrufen("", skript);
    Lauf lauf{{}, aufruf.fehler, aufruf.status};
    std::size_t anfang = 0;
    // Cuts the output at its newlines. For "a\nb\n" the newlines are at 1 and 3 and anfang ends at
    // 4, the size of the text; a last line without a newline would leave anfang short of it and
    // fail the check below.
    for (std::size_t ende; (ende = aufruf.aus.find('\n', anfang)) != std::string::npos;
         anfang = ende + 1) {
        // The reader refers to the temporary substring, which lives until the end of this
        // statement, so lies has to be called within it.
        lauf.zustaende.push_back(JsonLeser(aufruf.aus.substr(anfang, ende - anfang)).lies());
    }
    EXPECT_EQ(anfang, aufruf.aus.size()) << "output ends without a newline";
    return lauf;
}

// The six states belong to size, players, the three presses and print, in that order.
TEST(Replay, PlaysAScriptAndPrintsEveryStateWithItsKeys) {
    const Lauf lauf = abspielen("# two players on a small board\n"
                                "\n"
                                "size 5\n"
                                "players 2\n"
                                "set 1 1 12\n"
                                "press 1 1\n"
                                "press 0 0\n"
                                "animation on\n"
                                "turn 2\n"
                                "set 3 3 23\n"
                                "press 3 3\n"
                                "print\n");
    ASSERT_EQ(lauf.status, 0) << lauf.fehler;
    // Has to be an ASSERT: the lines below index the vector unchecked.
    ASSERT_EQ(lauf.zustaende.size(), 6u);

    const Json& erster = lauf.zustaende[0];
    // The expected names are in alphabetical order because schluessel returns them sorted.
    EXPECT_EQ(
        erster.schluessel(),
        (std::vector<std::string>{"aktiv", "computer", "ereignisse", "feld", "groesse", "meldungen",
                                  "spieler", "spielerzahl", "zeichnen", "zuege"}));
    EXPECT_EQ(erster["groesse"].zahl(), 5);
    EXPECT_EQ(erster["zeichnen"].zahl(), 1);
    // The field is printed as 16 by 16 whatever the board size, here 5. Indices are column, then
    // row, and cell 1 1 is at [1][1], not [0][0].
    EXPECT_EQ(erster["feld"].size(), 16u);
    EXPECT_EQ(erster["feld"][15].size(), 16u);
    // One entry for each of six possible players, although two take part.
    EXPECT_EQ(erster["aktiv"].size(), 6u);

    const Json& ecke = lauf.zustaende[2]; // the corner spread: column 1 row 2, column 2 row 1
    EXPECT_EQ(ecke["feld"][1][1].zahl(), 0);
    EXPECT_EQ(ecke["feld"][1][2].zahl(), 11);
    EXPECT_EQ(ecke["feld"][2][1].zahl(), 11);
    EXPECT_EQ(ecke["spieler"].zahl(), 2);
    EXPECT_EQ(ecke["zuege"].zahl(), 1);
    EXPECT_EQ(ecke["ereignisse"].zahl(), 1);
    EXPECT_EQ(ecke["zeichnen"].zahl(), 1);

    // The press at 0 0 lies outside the board: it still prints a state, but the move count stays
    // at 1 and nothing is redrawn.
    const Json& abgelehnt = lauf.zustaende[3];
    EXPECT_EQ(abgelehnt["zuege"].zahl(), 1);
    EXPECT_EQ(abgelehnt["zeichnen"].zahl(), 0);

    const Json& animiert = lauf.zustaende[4]; // inside cell with 4: one stop, drawn, then the move
    EXPECT_EQ(animiert["feld"][3][3].zahl(), 0);
    EXPECT_EQ(animiert["feld"][3][2].zahl(), 21);
    EXPECT_EQ(animiert["zeichnen"].zahl(), 2);
    EXPECT_EQ(animiert["spieler"].zahl(), 1);
    // Back to 0 after the 2 before it: the redraws are counted for each command, unlike the moves,
    // which add up.
    EXPECT_EQ(lauf.zustaende[5]["zeichnen"].zahl(), 0);
}

// The set and moves lines build a position that a single press brings to its end. That press
// prints one state, which covers player 1's move and the computer's reply.
TEST(Replay, ReportsComputerBallsAndMessages) {
    const Lauf lauf = abspielen("size 5\n"
                                "players 2\n"
                                "computer on\n"
                                "seed 4242\n"
                                "new\n"
                                "set 1 1 21\n"
                                "set 1 2 11\n"
                                "moves 7\n"
                                "press 1 2\n");
    ASSERT_EQ(lauf.status, 0) << lauf.fehler;
    ASSERT_EQ(lauf.zustaende.size(), 4u);
    const Json& zug = lauf.zustaende[3];
    // Player 1 takes its cell to two balls; player 2 adds to its corner, which spreads and
    // conquers (1, 2): player 1 is left with nothing.
    ASSERT_EQ(zug["computer"].size(), 1u);
    // The first number is the player who moved, the other two name the cell.
    EXPECT_EQ(zug["computer"][0][0].zahl(), 2);
    EXPECT_EQ(zug["computer"][0][1].zahl(), 1);
    EXPECT_EQ(zug["computer"][0][2].zahl(), 1);
    // The order matters: the message about losing to the computer comes before the one naming the
    // winner.
    ASSERT_EQ(zug["meldungen"].size(), 2u);
    EXPECT_EQ(zug["meldungen"][0].text(),
              "Sie haben gegen den Computer verloren! Neustart mittels Schalter");
    EXPECT_EQ(zug["meldungen"][1].text(), "Spieler 2 gewinnt! Neustart mittels Schalter");
    EXPECT_TRUE(zug["aktiv"][0].wahr()); // a winner keeps everybody in the game
}

// Both runs are separate processes, so nothing but the seed in the script can make the computer's
// moves agree. The last press is answered by three of them, which gives the comparison something
// to compare.
TEST(Replay, SameSeedSameGame) {
    const std::string skript = "computer on\nseed 99\nnew\npress 8 8\npress 7 7\n";
    const Lauf a = abspielen(skript);
    const Lauf b = abspielen(skript);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(a.zustaende.size(), 3u);
    EXPECT_EQ(a.zustaende[2]["computer"].size(), 3u);
    for (std::size_t i = 0; i < a.zustaende.size(); ++i) {
        EXPECT_EQ(a.zustaende[i]["computer"].size(), b.zustaende[i]["computer"].size());
        for (std::size_t j = 0; j < a.zustaende[i]["computer"].size(); ++j) {
            // Compares the player and both coordinates of a computer move.
            for (std::size_t x = 0; x < 3; ++x) {
                EXPECT_EQ(a.zustaende[i]["computer"][j][x].zahl(),
                          b.zustaende[i]["computer"][j][x].zahl());
            }
        }
    }
}

// A bad line stops the tool with status 2 and names the line; the lines before it took effect.
struct Fehlerfall {
    // The error message must contain this text unchanged, so use short, printable lines without a
    // backslash; lines that get escaped or cut belong in the RoheZeile table.
    const char* zeile;
};

// GoogleTest finds this by argument-dependent lookup and shows the script line in failure reports
// instead of the bytes of the struct.
void PrintTo(const Fehlerfall& f, std::ostream* aus) {
    *aus << '"' << f.zeile << '"';
}

class Fehler : public ::testing::TestWithParam<Fehlerfall> {};

TEST_P(Fehler, StopsWithStatusTwoNamingTheLine) {
    const std::string schlecht = GetParam().zeile;
    const Lauf lauf = abspielen("print\nset 2 2 11\nprint\n" + schlecht + "\nprint\n");
    EXPECT_EQ(lauf.status, 2);
    ASSERT_EQ(lauf.zustaende.size(), 2u);
    EXPECT_EQ(lauf.zustaende[1]["feld"][2][2].zahl(), 11);
    EXPECT_NE(lauf.fehler.find("line 4"), std::string::npos) << lauf.fehler;
    EXPECT_NE(lauf.fehler.find(schlecht), std::string::npos) << lauf.fehler;
}

// Covers unknown commands, wrong argument counts, malformed numbers and values just outside a
// range: 2147483648 is one above the largest 32-bit int, 4294967296 one above the largest unsigned
// one. The name generator puts the index in front, so "seed -1" becomes 11_seed__1 and texts that
// differ only in punctuation keep distinct names.
INSTANTIATE_TEST_SUITE_P(
    Zeilen, Fehler,
    ::testing::Values(Fehlerfall{"jump 1 1"}, Fehlerfall{"press 1"}, Fehlerfall{"press 1 2 3"},
                      Fehlerfall{"new now"}, Fehlerfall{"size x"}, Fehlerfall{"size 4"},
                      Fehlerfall{"size 16"}, Fehlerfall{"players 7"},
                      Fehlerfall{"press 2147483648 1"}, Fehlerfall{"press 1 -2147483649"},
                      Fehlerfall{"press 1.5 1"}, Fehlerfall{"seed -1"},
                      Fehlerfall{"seed 4294967296"}, Fehlerfall{"set 16 0 0"},
                      Fehlerfall{"set 0 0 70"}, Fehlerfall{"turn 0"}, Fehlerfall{"moves -1"},
                      Fehlerfall{"out 7"}, Fehlerfall{"animation yes"}, Fehlerfall{"computer"},
                      Fehlerfall{"print 1"}, Fehlerfall{"PRINT"}),
    [](const auto& info) { return fallname(info.index, info.param.zeile); });

// These coordinates fit an int, so unlike press 2147483648 1 they are not script errors: the tool
// ends with status 0 and prints a state for each press, with no move counted.
TEST(Replay, ExtremePressesAreRefusedWithoutHarm) {
    const Lauf lauf = abspielen("press -2147483648 2147483647\npress 2147483647 -2147483648\n"
                                "press 16 16\npress -1 -1\n");
    ASSERT_EQ(lauf.status, 0) << lauf.fehler;
    ASSERT_EQ(lauf.zustaende.size(), 4u);
    for (const Json& z : lauf.zustaende) {
        EXPECT_EQ(z["zuege"].zahl(), 0);
    }
}

// A script that cannot be opened or read to its end is an error, never an empty success.
struct Unlesbarfall {
    // Becomes part of the test's name through PrintTo, so it must be unique and made of letters
    // and digits.
    const char* name;
    const char* pfad;
    const char* meldung;
};

// PrintToStringParamName builds the test name from this output, which is why it has no quotes
// around it.
void PrintTo(const Unlesbarfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Unlesbar : public ::testing::TestWithParam<Unlesbarfall> {};

TEST_P(Unlesbar, IsAClearError) {
    const Aufruf aufruf = aufrufen(GetParam().pfad);
    EXPECT_EQ(aufruf.status, 2);
    EXPECT_NE(aufruf.fehler.find(GetParam().meldung), std::string::npos) << aufruf.fehler;
}

// The missing path fails when it is opened, while the directory gets past that and fails on the
// first read, so the two cases reach different messages.
INSTANTIATE_TEST_SUITE_P(Skripte, Unlesbar,
                         ::testing::Values(Unlesbarfall{"Missing", "/nonexistent/script",
                                                        "cannot open"},
                                           Unlesbarfall{"Directory", "/", "cannot read"}),
                         ::testing::PrintToStringParamName());

// Writes to /dev/full fail as if the disk were full. The command line is built by hand because
// ausfuehren would redirect standard output to a file of its own. The status of a pipeline is that
// of its last command, here the tool.
TEST(Replay, StatesThatCannotBeWrittenAreAnError) {
    const std::string befehl =
        std::string("printf 'print\\n' | " STARTER "'") + REPLAY + "' > /dev/full";
    const int roh = std::system(befehl.c_str());
    EXPECT_EQ(WEXITSTATUS(roh), 2);
}

// A bad line's bytes can be anything: the message shows them escaped and cut, so that it is one
// readable line on a terminal, and still names the line.
struct Rohfall {
    const char* name;
    // A std::string, not a char pointer, because a line may contain a NUL byte; such a case must
    // give its length, as in the 10 for "press 1 " and two more bytes.
    std::string zeile;
    std::string meldung; // after "line 2: "
};

void PrintTo(const Rohfall& f, std::ostream* aus) {
    *aus << f.name;
}

class RoheZeile : public ::testing::TestWithParam<Rohfall> {};

TEST_P(RoheZeile, IsShownEscapedAndCut) {
    const Aufruf aufruf = aufrufen("", "print\n" + GetParam().zeile + "\nprint\n");
    EXPECT_EQ(aufruf.status, 2);
    // One newline means one state, from the print before the bad line; the print after it must not
    // run.
    EXPECT_EQ(std::count(aufruf.aus.begin(), aufruf.aus.end(), '\n'), 1);
    // Compares the whole of standard error, so any additional output fails the test too.
    EXPECT_EQ(aufruf.fehler, "folvarix-replay: line 2: " + GetParam().meldung + "\n");
}

std::string mal(int n, const std::string& text) {
    std::string aus;
    for (int i = 0; i < n; ++i) {
        aus += text;
    }
    return aus;
}

// The reason and the quoted line are each cut at 60 characters, counted after escaping. "not a
// number: " has 14, which leaves 46 sevens; "press 1 " has 8, so 52 sevens just fit. An escaped
// \x01 takes 4, so 11 fit behind the 16 of "unknown command " and 15 fill a quoted line. A
// backslash in the script is doubled to tell it from an escape. The UTF-8 literals are split
// before the e, which would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Zeilen, RoheZeile,
    ::testing::Values(
        Rohfall{"TerminalControls", "\x1b[2J\x1b[31mred",
                "unknown command \\x1b[2J\\x1b[31mred: \\x1b[2J\\x1b[31mred"},
        Rohfall{"NulAndDelete", std::string("press 1 \0\x7f", 10),
                "not a number: \\x00\\x7f: press 1 \\x00\\x7f"},
        Rohfall{"NoUtf8AndC1Control", "new \xff\xc2\x9b\xe2\x82",
                "new takes 0 arguments, not 1: new \\xff\\xc2\\x9b\\xe2\\x82"},
        Rohfall{"Utf8TextStaysAsItIs",
                "gr\xc3\xb6\xc3\x9f"
                "e 5",
                "unknown command gr\xc3\xb6\xc3\x9f"
                "e: gr\xc3\xb6\xc3\x9f"
                "e 5"},
        Rohfall{"BackslashIsNoEscape", "seed \\x41", "not a number: \\\\x41: seed \\\\x41"},
        Rohfall{"SixtyCharactersStayWhole", "press 1 " + mal(52, "7"),
                "not a number: " + mal(46, "7") + "...: press 1 " + mal(52, "7")},
        Rohfall{"VeryLongLine", "press 1 " + mal(100000, "7"),
                "not a number: " + mal(46, "7") + "...: press 1 " + mal(52, "7") + "..."},
        Rohfall{"EscapesAreNotCutInHalf", mal(100, "\x01"),
                "unknown command " + mal(11, "\\x01") + "...: " + mal(15, "\\x01") + "..."}),
    ::testing::PrintToStringParamName());

// --help is a request: the usage and every script command, one a line, on standard output.
TEST(Replay, HelpListsEveryCommandOnStandardOutput) {
    for (const char* bitte : {"--help", "-h"}) {
        const Aufruf aufruf = aufrufen(bitte);
        EXPECT_EQ(aufruf.status, 0) << bitte;
        EXPECT_EQ(aufruf.fehler, "") << bitte;
        EXPECT_TRUE(aufruf.aus.starts_with("usage: folvarix-replay [SCRIPT | --bench | --help]\n"))
            << aufruf.aus;
        for (const char* befehl :
             {"size N", "players N", "new", "press C R", "print", "computer on|off",
              "animation on|off", "seed S", "set C R CODE", "turn P", "moves Z", "out K"}) {
            // The newline and two blanks in front, and two blanks behind, tie the match to a
            // command's own entry, so a word such as new elsewhere in the text does not count.
            EXPECT_NE(aufruf.aus.find("\n  " + std::string(befehl) + "  "), std::string::npos)
                << befehl << " is missing from\n"
                << aufruf.aus;
        }
    }
}

} // namespace
} // namespace folvarix::test
