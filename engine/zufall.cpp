// PCG32 with a fixed stream and exactly uniform bounded draws.
#include "zufall.h"

namespace folvarix {

namespace {
constexpr std::uint64_t multiplikator = 6364136223846793005ull;
constexpr std::uint64_t inkrement = 1442695040888963407ull;
} // namespace

void Zufall::seed(std::uint32_t wert) {
    // The reference seeding routine: step once, add the seed, step again.
    zustand_ = 0;
    naechste();
    zustand_ += wert;
    naechste();
}

std::uint32_t Zufall::naechste() {
    const std::uint64_t alt = zustand_;
    zustand_ = alt * multiplikator + inkrement;
    const auto xorshifted = static_cast<std::uint32_t>(((alt >> 18u) ^ alt) >> 27u);
    const auto rot = static_cast<std::uint32_t>(alt >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Zufall::unter(int n) {
    if (n <= 0) {
        return 0;
    }
    const auto grenze = static_cast<std::uint32_t>(n);
    // Lemire: take the high word of draw * bound; reject the few low words that would bias it.
    std::uint64_t produkt = std::uint64_t{naechste()} * grenze;
    auto rest = static_cast<std::uint32_t>(produkt);
    if (rest < grenze) {
        const std::uint32_t schwelle = (0u - grenze) % grenze;
        while (rest < schwelle) {
            produkt = std::uint64_t{naechste()} * grenze;
            rest = static_cast<std::uint32_t>(produkt);
        }
    }
    return static_cast<int>(produkt >> 32u);
}

} // namespace folvarix
