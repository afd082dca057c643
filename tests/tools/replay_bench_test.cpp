// folvarix-replay --bench: its fixed set of games must play exactly as recorded.
//
// The recorded signature in replay-signature.txt is a hash over every state of those games. A
// change that alters the signature has changed the game's behaviour; update the recorded value
// only in a commit that says why.
#include "aufruf.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace folvarix::test {
namespace {

TEST(ReplayBench, PlaysTheRecordedGames) {
    std::string erwartet;
    std::ifstream(SIGNATUR) >> erwartet;
    ASSERT_EQ(erwartet.size(), 16u) << "no signature recorded in " << SIGNATUR;

    const Aufruf aufruf = aufrufen("--bench");
    ASSERT_EQ(aufruf.status, 0) << aufruf.fehler;
    std::smatch teile;
    const std::regex zeile("moves: ([0-9]+) signature: ([0-9a-f]{16}) ms: ([0-9]+)\n");
    ASSERT_TRUE(std::regex_match(aufruf.aus, teile, zeile)) << aufruf.aus;
    EXPECT_GT(std::stoll(teile[1]), 0);
    EXPECT_EQ(teile[2].str(), erwartet);
}

// --bench and --help take no script and no further argument, and no other option exists: anything
// else is a usage error, the usage on standard error and status 2.
class FalscherAufruf : public ::testing::TestWithParam<const char*> {};

TEST_P(FalscherAufruf, IsAUsageError) {
    const Aufruf aufruf = aufrufen(GetParam());
    EXPECT_EQ(aufruf.status, 2);
    EXPECT_EQ(aufruf.aus, "");
    EXPECT_TRUE(aufruf.fehler.starts_with("usage: folvarix-replay")) << aufruf.fehler;
}

INSTANTIATE_TEST_SUITE_P(Argumente, FalscherAufruf,
                         ::testing::Values("--bench --bench", "--bench script.txt",
                                           "script.txt --bench", "--benchmark", "-bench", "--hilfe",
                                           "-x", "--help --bench", "a.txt b.txt"),
                         [](const auto& info) { return fallname(info.index, info.param); });

} // namespace
} // namespace folvarix::test
