// The seed of a new game, the same in every window: the clock in milliseconds, its low 32 bits.
#pragma once

#include <chrono>
#include <cstdint>

namespace folvarix {

inline std::uint32_t uhr() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace folvarix
