// folvarix-replay end to end: scripts in, JSON state lines and exit codes out.
#include "json.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace folvarix::test {
namespace {

struct Lauf {
    std::vector<Json> zustaende;
    std::string fehler;
    int status = -1;
};

// Runs the tool on a script given on standard input, collecting its lines.
Lauf abspielen(const std::string& skript) {
    // Names of this process's own: ctest runs the test cases in parallel processes.
    const std::string stamm = ::testing::TempDir() + "replay-" + std::to_string(getpid());
    const std::string datei = stamm + "-script.txt";
    const std::string fehlerdatei = stamm + "-stderr.txt";
    std::ofstream(datei, std::ios::binary) << skript;
    const std::string befehl =
        std::string("'") + REPLAY + "' < '" + datei + "' 2> '" + fehlerdatei + "'";
    Lauf lauf;
    FILE* rohr = popen(befehl.c_str(), "r");
    std::string ausgabe;
    std::array<char, 4096> puffer;
    while (const std::size_t n = std::fread(puffer.data(), 1, puffer.size(), rohr)) {
        ausgabe.append(puffer.data(), n);
    }
    const int roh = pclose(rohr);
    lauf.status = WIFEXITED(roh) ? WEXITSTATUS(roh) : -1;
    std::size_t anfang = 0;
    for (std::size_t ende; (ende = ausgabe.find('\n', anfang)) != std::string::npos;
         anfang = ende + 1) {
        lauf.zustaende.push_back(JsonLeser(ausgabe.substr(anfang, ende - anfang)).lies());
    }
    EXPECT_EQ(anfang, ausgabe.size()) << "output ends without a newline";
    std::ifstream f(fehlerdatei);
    std::getline(f, lauf.fehler, '\0');
    std::remove(datei.c_str());
    std::remove(fehlerdatei.c_str());
    return lauf;
}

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
    ASSERT_EQ(lauf.zustaende.size(), 6u);

    const Json& erster = lauf.zustaende[0];
    EXPECT_EQ(
        erster.schluessel(),
        (std::vector<std::string>{"aktiv", "computer", "ereignisse", "feld", "groesse", "meldungen",
                                  "spieler", "spielerzahl", "zeichnen", "zuege"}));
    EXPECT_EQ(erster["groesse"].zahl(), 5);
    EXPECT_EQ(erster["zeichnen"].zahl(), 1);
    EXPECT_EQ(erster["feld"].size(), 16u);
    EXPECT_EQ(erster["feld"][15].size(), 16u);
    EXPECT_EQ(erster["aktiv"].size(), 6u);

    const Json& ecke = lauf.zustaende[2]; // the corner spread: column 1 row 2, column 2 row 1
    EXPECT_EQ(ecke["feld"][1][1].zahl(), 0);
    EXPECT_EQ(ecke["feld"][1][2].zahl(), 11);
    EXPECT_EQ(ecke["feld"][2][1].zahl(), 11);
    EXPECT_EQ(ecke["spieler"].zahl(), 2);
    EXPECT_EQ(ecke["zuege"].zahl(), 1);
    EXPECT_EQ(ecke["ereignisse"].zahl(), 1);
    EXPECT_EQ(ecke["zeichnen"].zahl(), 1);

    const Json& abgelehnt = lauf.zustaende[3];
    EXPECT_EQ(abgelehnt["zuege"].zahl(), 1);
    EXPECT_EQ(abgelehnt["zeichnen"].zahl(), 0);

    const Json& animiert = lauf.zustaende[4]; // inside cell with 4: one stop, drawn, then the move
    EXPECT_EQ(animiert["feld"][3][3].zahl(), 0);
    EXPECT_EQ(animiert["feld"][3][2].zahl(), 21);
    EXPECT_EQ(animiert["zeichnen"].zahl(), 2);
    EXPECT_EQ(animiert["spieler"].zahl(), 1);
    EXPECT_EQ(lauf.zustaende[5]["zeichnen"].zahl(), 0);
}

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
    EXPECT_EQ(zug["computer"][0][0].zahl(), 2);
    EXPECT_EQ(zug["computer"][0][1].zahl(), 1);
    EXPECT_EQ(zug["computer"][0][2].zahl(), 1);
    ASSERT_EQ(zug["meldungen"].size(), 2u);
    EXPECT_EQ(zug["meldungen"][0].text(),
              "Sie haben gegen den Computer verloren! Neustart mittels Schalter");
    EXPECT_EQ(zug["meldungen"][1].text(), "Spieler 2 gewinnt! Neustart mittels Schalter");
    EXPECT_TRUE(zug["aktiv"][0].wahr()); // a winner keeps everybody in the game
}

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
            for (std::size_t x = 0; x < 3; ++x) {
                EXPECT_EQ(a.zustaende[i]["computer"][j][x].zahl(),
                          b.zustaende[i]["computer"][j][x].zahl());
            }
        }
    }
}

// A bad line stops the tool with status 2 and names the line; the lines before it took effect.
struct Fehlerfall {
    const char* zeile;
};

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
    [](const auto& info) {
        std::string name = std::to_string(info.index) + "_";
        for (char z : std::string(info.param.zeile)) {
            name += std::isalnum(static_cast<unsigned char>(z)) ? z : '_';
        }
        return name;
    });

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
class Unlesbar : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(Unlesbar, IsAClearError) {
    const auto [pfad, meldung] = GetParam();
    const std::string befehl = std::string("'") + REPLAY + "' " + pfad + " 2>&1";
    FILE* rohr = popen(befehl.c_str(), "r");
    std::array<char, 512> puffer{};
    const std::size_t n = std::fread(puffer.data(), 1, puffer.size() - 1, rohr);
    const int roh = pclose(rohr);
    EXPECT_EQ(WEXITSTATUS(roh), 2);
    EXPECT_NE(std::string(puffer.data(), n).find(meldung), std::string::npos) << puffer.data();
}

TEST(Replay, StatesThatCannotBeWrittenAreAnError) {
    const std::string befehl = std::string("printf 'print\\n' | '") + REPLAY + "' > /dev/full";
    const int roh = std::system(befehl.c_str());
    EXPECT_EQ(WEXITSTATUS(roh), 2);
}

INSTANTIATE_TEST_SUITE_P(Skripte, Unlesbar,
                         ::testing::Values(std::pair{"/nonexistent/script", "cannot open"},
                                           std::pair{"/", "cannot read"}));

} // namespace
} // namespace folvarix::test
