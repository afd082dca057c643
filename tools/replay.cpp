// folvarix-replay: plays a script on the engine without a window and prints each state as JSON.
#include "selbstspiel.h"
#include "spiel.h"

#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using folvarix::Spiel;

// The replay's host: check boxes from the script, and a record of what the engine asked for.
class ReplayHost : public folvarix::Host, public folvarix::Zugbeobachter {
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

void jsonText(std::string& aus, const std::string& text) {
    aus += '"';
    for (unsigned char z : text) {
        switch (z) {
        case '"':
            aus += "\\\"";
            break;
        case '\\':
            aus += "\\\\";
            break;
        case '\n':
            aus += "\\n";
            break;
        case '\t':
            aus += "\\t";
            break;
        default:
            if (z < 0x20) {
                char puffer[8];
                std::snprintf(puffer, sizeof puffer, "\\u%04x", z);
                aus += puffer;
            } else {
                aus += static_cast<char>(z);
            }
        }
    }
    aus += '"';
}

std::string zustandszeile(const Spiel& spiel, const ReplayHost& host) {
    std::string aus = "{\"feld\":[";
    for (int spalte = 0; spalte < folvarix::feldmass; ++spalte) {
        aus += spalte ? ",[" : "[";
        for (int zeile = 0; zeile < folvarix::feldmass; ++zeile) {
            if (zeile) {
                aus += ',';
            }
            aus += std::to_string(spiel.feld()[spalte][zeile]);
        }
        aus += ']';
    }
    aus += "],\"aktiv\":[";
    for (int k = 1; k <= folvarix::meisteSpieler; ++k) {
        aus += k > 1 ? "," : "";
        aus += spiel.aktiv(k) ? "true" : "false";
    }
    aus += "],\"spieler\":" + std::to_string(spiel.spieler());
    aus += ",\"zuege\":" + std::to_string(spiel.zuege());
    aus += ",\"groesse\":" + std::to_string(spiel.groesse());
    aus += ",\"spielerzahl\":" + std::to_string(spiel.spielerzahl());
    aus += ",\"meldungen\":[";
    for (std::size_t i = 0; i < host.meldungen.size(); ++i) {
        aus += i ? "," : "";
        jsonText(aus, host.meldungen[i]);
    }
    aus += "],\"zeichnen\":" + std::to_string(host.zeichnenAufrufe);
    aus += ",\"ereignisse\":" + std::to_string(host.ereignisseAufrufe);
    aus += ",\"computer\":[";
    for (std::size_t i = 0; i < host.computer.size(); ++i) {
        const auto& [k, spalte, zeile] = host.computer[i];
        aus += (i ? ",[" : "[") + std::to_string(k) + ',' + std::to_string(spalte) + ',' +
               std::to_string(zeile) + ']';
    }
    aus += "]}\n";
    return aus;
}

struct Skriptfehler {
    std::string grund;
};

std::vector<std::string_view> woerter(std::string_view zeile) {
    std::vector<std::string_view> teile;
    std::size_t i = 0;
    const auto blank = [](char z) { return z == ' ' || z == '\t' || z == '\r'; };
    while (i < zeile.size()) {
        while (i < zeile.size() && blank(zeile[i])) {
            ++i;
        }
        const std::size_t anfang = i;
        while (i < zeile.size() && !blank(zeile[i])) {
            ++i;
        }
        if (i > anfang) {
            teile.push_back(zeile.substr(anfang, i - anfang));
        }
    }
    return teile;
}

std::int64_t zahl(std::string_view wort, std::int64_t kleinste, std::int64_t groesste) {
    std::int64_t wert = 0;
    const auto [ende, fehler] = std::from_chars(wort.data(), wort.data() + wort.size(), wert);
    if (fehler != std::errc{} || ende != wort.data() + wort.size()) {
        throw Skriptfehler{"not a number: " + std::string(wort)};
    }
    if (wert < kleinste || wert > groesste) {
        throw Skriptfehler{std::string(wort) + " is outside " + std::to_string(kleinste) + " to " +
                           std::to_string(groesste)};
    }
    return wert;
}

bool schalter(std::string_view wort) {
    if (wort == "on") {
        return true;
    }
    if (wort == "off") {
        return false;
    }
    throw Skriptfehler{"expected on or off, not " + std::string(wort)};
}

class Wiedergabe {
public:
    Wiedergabe() : spiel_(host_) { spiel_.beobachten(&host_); }

    // Runs one script line; returns the state line to print, if the command prints one.
    std::optional<std::string> befehl(const std::vector<std::string_view>& w) {
        constexpr std::int64_t i32min = INT32_MIN;
        constexpr std::int64_t i32max = INT32_MAX;
        const std::string_view name = w[0];
        host_.vergessen();
        if (name == "new") {
            argumente(w, 0);
            spiel_.neuesspiel(saat_);
        } else if (name == "size") {
            argumente(w, 1);
            spiel_.groesseAendern(static_cast<int>(zahl(w[1], 5, 15)), saat_);
        } else if (name == "players") {
            argumente(w, 1);
            spiel_.spielerzahlAendern(static_cast<int>(zahl(w[1], 2, 6)), saat_);
        } else if (name == "press") {
            argumente(w, 2);
            const auto spalte = static_cast<int>(zahl(w[1], i32min, i32max));
            const auto zeile = static_cast<int>(zahl(w[2], i32min, i32max));
            spiel_.ziehen(spalte, zeile);
        } else if (name == "print") {
            argumente(w, 0);
        } else {
            stilleBefehl(w);
            return std::nullopt;
        }
        return zustandszeile(spiel_, host_);
    }

    Spiel& spiel() { return spiel_; }

private:
    void stilleBefehl(const std::vector<std::string_view>& w) {
        const std::string_view name = w[0];
        if (name == "animation") {
            argumente(w, 1);
            host_.animationAn = schalter(w[1]);
        } else if (name == "computer") {
            argumente(w, 1);
            host_.computerAn = schalter(w[1]);
        } else if (name == "seed") {
            argumente(w, 1);
            saat_ = static_cast<std::uint32_t>(zahl(w[1], 0, UINT32_MAX));
        } else if (name == "set") {
            argumente(w, 3);
            const auto spalte = static_cast<int>(zahl(w[1], 0, 15));
            const auto zeile = static_cast<int>(zahl(w[2], 0, 15));
            spiel_.setzeFeld(spalte, zeile, static_cast<int>(zahl(w[3], 0, 69)));
        } else if (name == "turn") {
            argumente(w, 1);
            spiel_.setzeSpieler(static_cast<int>(zahl(w[1], 1, 6)));
        } else if (name == "moves") {
            argumente(w, 1);
            spiel_.setzeZuege(static_cast<int>(zahl(w[1], 0, INT32_MAX)));
        } else if (name == "out") {
            argumente(w, 1);
            spiel_.setzeAktiv(static_cast<int>(zahl(w[1], 1, 6)), false);
        } else {
            throw Skriptfehler{"unknown command " + std::string(name)};
        }
    }

    static void argumente(const std::vector<std::string_view>& w, std::size_t soll) {
        if (w.size() != soll + 1) {
            throw Skriptfehler{std::string(w[0]) + " takes " + std::to_string(soll) +
                               (soll == 1 ? " argument" : " arguments") + ", not " +
                               std::to_string(w.size() - 1)};
        }
    }

    ReplayHost host_;
    Spiel spiel_;
    std::uint32_t saat_ = 0;
};

int abspielen(std::istream& eingabe) {
    Wiedergabe wiedergabe;
    std::string zeile;
    long nummer = 0;
    while (std::getline(eingabe, zeile)) {
        ++nummer;
        const auto w = woerter(zeile);
        if (w.empty() || w[0].front() == '#') {
            continue;
        }
        try {
            if (const auto ausgabe = wiedergabe.befehl(w)) {
                std::fwrite(ausgabe->data(), 1, ausgabe->size(), stdout);
            }
        } catch (const Skriptfehler& fehler) {
            std::fflush(stdout);
            std::cerr << "folvarix-replay: line " << nummer << ": " << fehler.grund << ": " << zeile
                      << '\n';
            return 2;
        }
    }
    return 0;
}

// --bench: a fixed set of seeded games, one per board size and player count, the computer playing
// players 2 to 6 and every press taking its greedy choice for the player to move. Every state after
// a move is folded into a 64-bit FNV-1a hash, so a change in the game's behaviour changes the
// signature; the time taken is the tool's speed figure.
class Signatur {
public:
    void byte(std::uint8_t b) {
        wert_ ^= b;
        wert_ *= 1099511628211ull;
    }
    // Integers go in as four little-endian bytes, the same on every platform.
    void zahl(std::int32_t z) {
        const auto u = static_cast<std::uint32_t>(z);
        for (int i = 0; i < 4; ++i) {
            byte(static_cast<std::uint8_t>(u >> (8 * i)));
        }
    }
    void text(const std::string& t) {
        zahl(static_cast<std::int32_t>(t.size()));
        for (const char z : t) {
            byte(static_cast<std::uint8_t>(z));
        }
    }
    std::uint64_t wert() const { return wert_; }

private:
    std::uint64_t wert_ = 14695981039346656037ull;
};

void zustandHashen(Signatur& s, const Spiel& spiel, const ReplayHost& host) {
    for (const auto& spalte : spiel.feld()) {
        for (const folvarix::Zellcode code : spalte) {
            s.zahl(code);
        }
    }
    for (int k = 1; k <= folvarix::meisteSpieler; ++k) {
        s.byte(spiel.aktiv(k) ? 1 : 0);
    }
    s.zahl(spiel.spieler());
    s.zahl(spiel.zuege());
    s.zahl(spiel.groesse());
    s.zahl(spiel.spielerzahl());
    s.zahl(static_cast<std::int32_t>(host.meldungen.size()));
    for (const std::string& meldung : host.meldungen) {
        s.text(meldung);
    }
}

// One game to its first win; returns the moves made.
int messpartie(int groesse, int spielerzahl, Signatur& signatur) {
    ReplayHost host;
    host.computerAn = true;
    Spiel spiel(host);
    const auto saat = static_cast<std::uint32_t>(100 * groesse + spielerzahl);
    spiel.groesseAendern(groesse, saat);
    spiel.spielerzahlAendern(spielerzahl, saat);
    bool gewonnen = false;
    host.vergessen();
    return folvarix::selbstspiel(
        spiel, [&] { return gewonnen; },
        [&] {
            zustandHashen(signatur, spiel, host);
            for (const std::string& meldung : host.meldungen) {
                gewonnen = gewonnen || meldung.find("gewinnt") != std::string::npos;
            }
            host.vergessen();
        });
}

int messen() {
    const auto anfang = std::chrono::steady_clock::now();
    Signatur signatur;
    std::int64_t zuege = 0;
    for (int groesse = folvarix::kleinsteGroesse; groesse <= folvarix::groessteGroesse; ++groesse) {
        for (int k = folvarix::wenigsteSpieler; k <= folvarix::meisteSpieler; ++k) {
            zuege += messpartie(groesse, k, signatur);
        }
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - anfang);
    std::printf("moves: %" PRId64 " signature: %016" PRIx64 " ms: %lld\n", zuege, signatur.wert(),
                static_cast<long long>(ms.count()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--bench") {
        return messen();
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].starts_with('-'))) {
        std::cerr << "usage: folvarix-replay [SCRIPT | --bench]\n";
        return 2;
    }
    if (args.empty()) {
        return abspielen(std::cin);
    }
    std::ifstream datei{std::string(args[0])};
    if (!datei) {
        std::cerr << "folvarix-replay: cannot open " << args[0] << '\n';
        return 2;
    }
    return abspielen(datei);
}
