// The window as its rules describe it, against which the real program is checked: the game is the
// engine itself, fed the same accepted actions; the controls, the keyboard focus and which input
// does what follow the rules of the main window. It predicts what the screen must show after
// every action, which message boxes come, and when the program ends.
#pragma once

#include "host.h"
#include "sollbild.h"
#include "spiel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folvarix::bildschirm {

// The controls that take the keyboard focus, in the order of the Tab key.
enum class Fokus { Memo2, CB8, CB9, r4, r5, D3 };

// Keys the walk and the tests press, as the model tells them apart.
enum class Taste {
    tab,
    escape,
    enter,      // Return
    kpEnter,    // keypad Enter
    leer,       // Space
    hoch,       // Up
    runter,     // Down
    links,      // Left
    rechts,     // Right
    anfang,     // Home
    ende,       // End
    bildHoch,   // Page Up
    bildRunter, // Page Down
    rueck,      // Backspace
    entf,       // Delete
    ziffer,     // a digit
    buchstabe,  // a letter
    einfuegen,  // v, pasting with Ctrl
};

class Modell : public Host {
public:
    // uhr: the clock value every new game is seeded from (the program's clock stands still).
    explicit Modell(std::uint32_t uhr);

    // What the screen must show now.
    Anzeige anzeige() const;
    const Spiel& spiel() const { return spiel_; }
    Fokus fokus() const { return fokus_; }
    bool beendet() const { return beendet_; }
    bool animation() override {
        animiertesBild_ = cb8_; // the cascade's next picture, if it draws one, is an animated step
        return cb8_;
    }
    bool computergegner() override { return cb9_; }

    // What the last action brought: the message boxes in the order they come, and every bar
    // picture drawn on the way (the last one is what stays).
    const std::vector<std::string>& meldungen() const { return meldungen_; }
    // The animated steps of the last action's cascades: pictures each followed by the window's
    // pause.
    int animierteBilder() const { return animiert_; }

    // A cell the computer's greedy rule would choose for the player to move (the first of the
    // fullest of its own, or the first empty one while it has no ball), without drawing from the
    // game's generator; none when there is no such cell.
    std::optional<folvarix::Spiel::Zelle> gierigeWahl() const;

    // A press of a mouse button at a client-area pixel (y below 0 is the menu bar); buttons 4 and
    // up are the wheel's.
    void klick(int x, int y, int knopf, unsigned modifikatoren);
    // A key, pressed and released, with modifier keys held.
    void taste(Taste taste, unsigned modifikatoren);
    // The window manager's close request.
    void schliessen();

    // A spin button held down until the value has run to its end.
    void drehknopfHalten(Fokus feld, bool hoch);

    // Input that arrives while an animated move runs, after its first animated picture. The
    // model has played the whole move already; what the input changes comes on top.
    enum class ImZug {
        brett,         // a press on the board: ignored
        neuesSpiel,    // "Neues Spiel": the move finishes unseen, then a new game
        spielfeldHoch, // the Spielfeld up button: the same, on the next size
        animationAus,  // "Animation" cleared: the rest of the move at once
        schliessen,    // Escape or a close request: the move finishes unseen, the program ends
    };
    void imZug(ImZug eingabe);
    // The pictures of the board drawn during the last action, in order.
    const std::vector<Anzeige>& bilder() const { return bilder_; }

private:
    // Host operations the engine calls.
    void zeichnen() override;
    void meldung(const std::string& text) override;
    void ereignisse() override {}

    void vorbereiten();
    void ziehen(int x, int y);
    void neuesSpiel();
    void schritt(Fokus feld, int richtung);
    void fokusWeiter(bool vor);
    void pfeil(Taste t);

    std::uint32_t uhr_;
    Spiel spiel_;
    int r4_ = 15, r5_ = 4;
    bool cb8_ = false, cb9_ = false;
    Fokus fokus_ = Fokus::Memo2;
    bool beendet_ = false;
    std::array<int, 7> balken_{};
    std::array<std::string, 7> beschriftung_{};
    std::vector<std::string> meldungen_;
    std::vector<std::array<int, 7>> gezeigt_;
    std::vector<Anzeige> bilder_;
    std::vector<std::array<int, 7>> balkenWahl_;
    int animiert_ = 0;
    bool animiertesBild_ = false;
};

} // namespace folvarix::bildschirm

namespace folvarix::bildschirm {

// Names for failure messages.
const char* name(Fokus fokus);
const char* name(Taste taste);
std::string modifikatorname(unsigned modifikatoren);

inline constexpr std::array<Fokus, 6> fokuskette = {Fokus::Memo2, Fokus::CB8, Fokus::CB9,
                                                    Fokus::r4,    Fokus::r5,  Fokus::D3};
inline constexpr std::array<Taste, 18> alleTasten = {
    Taste::tab,    Taste::escape,    Taste::enter,      Taste::kpEnter, Taste::leer,
    Taste::hoch,   Taste::runter,    Taste::links,      Taste::rechts,  Taste::anfang,
    Taste::ende,   Taste::bildHoch,  Taste::bildRunter, Taste::rueck,   Taste::entf,
    Taste::ziffer, Taste::buchstabe, Taste::einfuegen};

} // namespace folvarix::bildschirm
