// folvarix-replay --bench: its fixed set of games must play exactly as recorded.
//
// The recorded signature in replay-signature.txt is a hash over every state of those games. A
// change that alters the signature has changed the game's behaviour; update the recorded value
// only in a commit that says why.
#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace folvarix::test {
namespace {

struct Aufruf {
    std::string ausgabe;
    int status = -1;
};

Aufruf aufrufen(const std::string& argumente) {
    const std::string befehl = std::string("'") + REPLAY + "' " + argumente + " 2>&1";
    Aufruf aufruf;
    FILE* rohr = popen(befehl.c_str(), "r");
    std::array<char, 4096> puffer;
    while (const std::size_t n = std::fread(puffer.data(), 1, puffer.size(), rohr)) {
        aufruf.ausgabe.append(puffer.data(), n);
    }
    const int roh = pclose(rohr);
    aufruf.status = WIFEXITED(roh) ? WEXITSTATUS(roh) : -1;
    return aufruf;
}

TEST(ReplayBench, PlaysTheRecordedGames) {
    std::string erwartet;
    std::ifstream(SIGNATUR) >> erwartet;
    ASSERT_EQ(erwartet.size(), 16u) << "no signature recorded in " << SIGNATUR;

    const Aufruf aufruf = aufrufen("--bench");
    ASSERT_EQ(aufruf.status, 0) << aufruf.ausgabe;
    std::smatch teile;
    const std::regex zeile("moves: ([0-9]+) signature: ([0-9a-f]{16}) ms: ([0-9]+)\n");
    ASSERT_TRUE(std::regex_match(aufruf.ausgabe, teile, zeile)) << aufruf.ausgabe;
    EXPECT_GT(std::stoll(teile[1]), 0);
    EXPECT_EQ(teile[2].str(), erwartet);
}

// --bench takes no script and no further argument; anything else is a usage error.
class BenchAufruf : public ::testing::TestWithParam<const char*> {};

TEST_P(BenchAufruf, IsAUsageError) {
    const Aufruf aufruf = aufrufen(GetParam());
    EXPECT_EQ(aufruf.status, 2);
    EXPECT_NE(aufruf.ausgabe.find("usage:"), std::string::npos) << aufruf.ausgabe;
}

INSTANTIATE_TEST_SUITE_P(Argumente, BenchAufruf,
                         ::testing::Values("--bench --bench", "--bench script.txt",
                                           "script.txt --bench", "--benchmark", "-bench"));

} // namespace
} // namespace folvarix::test
