// Fuzzing the replay's script player: any bytes are a script. Each command must leave a sound game
// and a bad line must stop the script cleanly; the sanitizers catch every bad access, overflow and
// leak on the way.
#include "invariante.h"
#include "wiedergabe.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t laenge) {
    std::istringstream skript(std::string(reinterpret_cast<const char*>(daten), laenge));
    std::ostream nirgends(nullptr);
    const int status =
        folvarix::abspielen(skript, nullptr, nirgends, [](const folvarix::Spiel& spiel) {
            if (const std::string fehler = folvarix::zustandsfehler(spiel); !fehler.empty()) {
                std::fprintf(stderr, "unsound game after a command: %s\n", fehler.c_str());
                std::abort();
            }
        });
    if (status != 0 && status != 2) {
        std::fprintf(stderr, "the script player ended with status %d\n", status);
        std::abort();
    }
    return 0;
}
