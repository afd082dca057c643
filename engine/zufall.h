// The game's own random generator: the same draws on every compiler and platform.
#pragma once

#include <cstdint>

namespace folvarix {

// PCG32 (O'Neill, "PCG: A Family of Simple Fast Space-Efficient Statistically Good Algorithms
// for Random Number Generation", 2014): a 64-bit linear congruential state with the XSH RR
// output function, fixed increment. Draws below a bound use Lemire's multiply-and-reject
// method, so every bound is exactly uniform and the sequence is fully specified here.
class Zufall {
public:
    // Seed of a program run until the first new game, so that first game repeats run to run.
    static constexpr std::uint32_t anfangssaat = 0x466f6c76u;

    Zufall() { seed(anfangssaat); }

    void seed(std::uint32_t wert);
    // The next raw 32-bit output.
    std::uint32_t naechste();
    // A uniform integer d with 0 <= d < n; 0 when n is 0 or negative.
    int unter(int n);

private:
    std::uint64_t zustand_ = 0;
};

} // namespace folvarix
