// The replay tool's script player: its host, the commands of a script and the JSON state lines.
#pragma once

#include "spiel.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folvarix {

// The replay's host: check boxes from the script, and a record of what the engine asked for.
class ReplayHost : public Host, public Zugbeobachter {
public:
    bool animationAn = false;
    bool computerAn = false;
    std::vector<std::string> meldungen;
    int zeichnenAufrufe = 0;
    int ereignisseAufrufe = 0;
    std::vector<std::array<int, 3>> computer;

    void zeichnen() override { ++zeichnenAufrufe; }
    void meldung(const std::string& text) override { meldungen.push_back(text); }
    void ereignisse() override { ++ereignisseAufrufe; }
    bool animation() override { return animationAn; }
    bool computergegner() override { return computerAn; }
    void computerSetzt(int spieler, int spalte, int zeile) override {
        computer.push_back({spieler, spalte, zeile});
    }

    void vergessen() {
        meldungen.clear();
        zeichnenAufrufe = 0;
        ereignisseAufrufe = 0;
        computer.clear();
    }
};

// A script line the player cannot run, and why.
struct Skriptfehler {
    std::string grund;
};

class Wiedergabe {
public:
    Wiedergabe();
    Wiedergabe(const Wiedergabe&) = delete;
    Wiedergabe& operator=(const Wiedergabe&) = delete;

    // Runs one script line; blank lines and comments do nothing. Returns the state line the
    // command prints, if it prints one. A line it cannot run throws Skriptfehler before it changes
    // the game.
    std::optional<std::string> zeile(std::string_view text);

    const Spiel& spiel() const { return spiel_; }

private:
    std::optional<std::string> befehl(const std::vector<std::string_view>& w);
    void stilleBefehl(const std::vector<std::string_view>& w);

    ReplayHost host_;
    Spiel spiel_;
    std::uint32_t saat_ = 0;
};

// Plays a whole script. State lines go to aus (nowhere when it is null); nachBefehl, when given,
// sees the game after every command. Returns 0 at the script's end, or 2 after writing the first
// bad line's number, the reason and the line to fehler (escaped and cut short, as a terminal can
// show them), or when the script cannot be read to its end.
int abspielen(std::istream& eingabe, std::FILE* aus, std::ostream& fehler,
              const std::function<void(const Spiel&)>& nachBefehl = {});

// One state as a line of JSON, with what the engine asked of the host since it last forgot.
std::string zustandszeile(const Spiel& spiel, const ReplayHost& host);

} // namespace folvarix
