// folvarix-bench speaks Google Benchmark's output flags, so that scripts read its results: JSON on
// standard output or in a file, with a redraw's multiple of its floor as a counter, and a console
// table without colour codes in a pipe. Short runs: the figures mean nothing here.
#include "aufruf.h"
#include "json.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace folvarix::test {
namespace {

Aufruf bench(const std::string& argumente) {
    return ausfuehren(std::string("'") + BENCH + "' --benchmark_min_time=0.001 " + argumente);
}

// Holds the benchmarks named, in that order, and BM_zeichnen's multiple of BM_Bildboden.
void pruefen(const std::string& json, const std::vector<std::string>& erwartet) {
    const Json bericht = JsonLeser(json).lies();
    std::vector<std::string> namen;
    const Json& liste = bericht["benchmarks"];
    for (std::size_t i = 0; i < liste.size(); ++i) {
        namen.push_back(liste[i]["name"].text());
        if (namen.back() == "BM_zeichnen") {
            ASSERT_TRUE(liste[i].hat("x_BM_Bildboden")) << json;
            EXPECT_GT(liste[i]["x_BM_Bildboden"].kommazahl(), 0);
        }
    }
    EXPECT_EQ(namen, erwartet);
}

TEST(Bench, JsonOnStandardOutputHoldsEveryBenchmarkAndTheRatio) {
    const Aufruf liste = bench("--benchmark_list_tests");
    ASSERT_EQ(liste.status, 0) << liste.fehler;
    std::vector<std::string> alle;
    std::istringstream zeilen(liste.aus);
    for (std::string name; std::getline(zeilen, name);) {
        alle.push_back(name);
    }
    ASSERT_GE(alle.size(), 2u);

    const Aufruf aufruf = bench("--benchmark_format=json");
    ASSERT_EQ(aufruf.status, 0) << aufruf.fehler;
    pruefen(aufruf.aus, alle);
}

TEST(Bench, FileGetsJsonWhileTheConsoleEndsWithTheRatioLine) {
    const std::string datei = ::testing::TempDir() + "bench-" + std::to_string(getpid()) + ".json";
    const Aufruf aufruf =
        bench("--benchmark_filter='BM_(Bildboden|zeichnen)$' --benchmark_out='" + datei + "'");
    ASSERT_EQ(aufruf.status, 0) << aufruf.fehler;
    EXPECT_TRUE(std::regex_search(
        aufruf.aus, std::regex("\nBM_zeichnen = [0-9]+\\.[0-9]{2} x BM_Bildboden\n$")))
        << aufruf.aus;
    EXPECT_EQ(aufruf.aus.find('\x1b'), std::string::npos) << "colour codes in a pipe";
    pruefen(lesenUndLoeschen(datei), {"BM_Bildboden", "BM_zeichnen"});
}

TEST(Bench, ColourWhenAskedFor) {
    const Aufruf aufruf = bench("--benchmark_filter=BM_Bildboden --benchmark_color=true");
    ASSERT_EQ(aufruf.status, 0) << aufruf.fehler;
    EXPECT_NE(aufruf.aus.find("\x1b["), std::string::npos) << aufruf.aus;
}

} // namespace
} // namespace folvarix::test
