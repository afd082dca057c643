// The test bench of the real-display tests: the real program on an X server of its own, its model
// beside it, every action sent to both, and the screen waited for until it shows what the model
// says (or the time is up).
#pragma once

#include "modell.h"
#include "sollbild.h"
#include "xsitzung.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace folvarix::bildschirm {

// The clock the program runs with: it stands still at 2026-01-01 00:00:00 UTC, so every new game
// is seeded alike and the model's computer players draw what the program's draw.
inline constexpr std::uint64_t stehendeUhrMs = 1767225600000ull;
inline constexpr auto stehendeUhr = static_cast<std::uint32_t>(stehendeUhrMs);

// The window's pause after each animated picture of a cascade.
inline constexpr Dauer takt = 40ms;

class Pruefstand {
public:
    // Starts the program on the server.
    explicit Pruefstand(const Anzeigeserver& server);

    Programm& programm() { return *programm_; }
    Modell& modell() { return *modell_; }
    // A fresh program and model (after the old one has ended).
    void neustart();

    // Actions, sent to the program through the server and played on the model.
    void klick(int x, int y, int knopf = 1, unsigned modifikatoren = keiner);
    void zelle(int spalte, int zeile, int knopf = 1); // a press in the middle of a cell
    void taste(Taste taste, unsigned modifikatoren = keiner);
    // A spin button held down until the spin edit shows the end of its range, then let go: the
    // toolkit's repeat takes as long as it takes on a busy machine. False when the end never
    // shows. Where the values are not read (under Wine, or scaled) only Spielfeld's can be held:
    // its end shows in the board's size.
    bool drehknopfHalten(Fokus feld, bool hoch);

    // For input during the last action's animated cascade: waits until the board area (see
    // brettflaeche) differs from `vorher`, stops the program there (Programm::anhalten) and returns
    // which of the model's pictures of the action it shows, the first that matches; the number of
    // pictures when it shows none, nothing when the cascade never showed. Input sent before the
    // program goes on arrives while the move runs, as long as a further picture (with its pause)
    // comes after the one it shows, however busy the machine.
    std::optional<std::size_t> imZugAnhalten(const Bild& vorher);
    // The board area as the screen shows it.
    Bild brettflaeche();

    // Waits until the screen shows what the model says and keeps showing it, and at least as long
    // as the last action's animated steps take (an early picture of a cascade may look like its
    // last); returns what still differs when the time is up.
    std::vector<std::string> abwarten(unsigned teile = alles, Dauer geduld = langeGeduld);

    // Answers the message boxes the model expects, one after the other, each with the key or
    // close request given (0: Escape, 1: Return, 2: keypad Enter, 3: the close request), waiting
    // up to `geduld` for each, and then for the main window to take the focus back. Returns what
    // went wrong, or nothing.
    std::vector<std::string> meldungenBeantworten(int art = 0, Dauer geduld = langeGeduld);

private:
    const Anzeigeserver& server_;
    std::unique_ptr<Programm> programm_;
    std::unique_ptr<Modell> modell_;
};

// The program under test: the one of this build, or the one FOLVARIX_PROGRAMM names (a
// deliberately broken build, say, to see that the tests catch its fault).
std::string programmpfad();

// The display server all tests of a process share; the test program's main starts it and hands
// it over here.
Anzeigeserver& testserver();
void testserverSetzen(Anzeigeserver& server);

// Writes the differences into one text for a failure message.
std::string zusammen(const std::vector<std::string>& abweichungen);

} // namespace folvarix::bildschirm
