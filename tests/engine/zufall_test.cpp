// The generator: fixed sequences on every platform, bounds, and uniform draws.
#include "zufall.h"

#include <array>
#include <gtest/gtest.h>

namespace folvarix::test {
namespace {

TEST(Zufall, SameSeedSameSequenceAndRecordedValues) {
    Zufall a, b;
    a.seed(42);
    b.seed(42);
    std::array<std::uint32_t, 4> erste{};
    for (auto& wert : erste) {
        wert = a.naechste();
        EXPECT_EQ(wert, b.naechste());
    }
    // Recorded once; a change here changes every game's computer moves.
    EXPECT_EQ(erste,
              (std::array<std::uint32_t, 4>{0xc2f57bd6u, 0x6b07c4a9u, 0x72b7b29bu, 0x44215383u}));
}

TEST(Zufall, BoundsAreKeptAndZeroOrNegativeGiveZero) {
    Zufall z;
    EXPECT_EQ(z.unter(0), 0);
    EXPECT_EQ(z.unter(-5), 0);
    EXPECT_EQ(z.unter(1), 0);
    for (int n : {2, 3, 7, 225, 2147483647}) {
        for (int i = 0; i < 1000; ++i) {
            const int d = z.unter(n);
            ASSERT_GE(d, 0);
            ASSERT_LT(d, n);
        }
    }
}

TEST(Zufall, DrawsAreSpreadEvenlyOverTheBound) {
    Zufall z;
    z.seed(7);
    constexpr int n = 6;
    constexpr int ziehungen = 60000;
    std::array<int, n> haeufigkeit{};
    for (int i = 0; i < ziehungen; ++i) {
        ++haeufigkeit[z.unter(n)];
    }
    double chi2 = 0;
    for (int h : haeufigkeit) {
        const double e = ziehungen / double(n);
        chi2 += (h - e) * (h - e) / e;
    }
    EXPECT_LT(chi2, 20.5); // p = 0.001 for five degrees of freedom; the seed is fixed
}

} // namespace
} // namespace folvarix::test
