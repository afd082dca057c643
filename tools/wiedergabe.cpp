// The replay's script player: words and numbers of a line, the commands, and the JSON state line.
#include "wiedergabe.h"

#include <charconv>
#include <istream>
#include <ostream>

namespace folvarix {

namespace {

// Appends text as a quoted JSON string. The loop variable is unsigned so that UTF-8 bytes from
// 0x80 up do not turn negative and fall under the 0x20 test; they are copied unchanged, so the
// output is valid UTF-8 only if text is.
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

// The length of the printable character that text starts with, in bytes: ASCII or a well-formed
// UTF-8 sequence. 0 for a control character (C1 ones too) or a byte that starts no sequence.
std::size_t druckbar(std::string_view text) {
    // Reads the first byte unchecked: text must not be empty, which the loop condition in lesbar
    // ensures.
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x80) {
        return b >= 0x20 && b != 0x7f ? 1 : 0;
    }
    // The range of the second byte rules out overlong forms, surrogates, code points past
    // U+10FFFF and the C1 controls U+0080 to U+009F.
    std::size_t laenge = 0;
    unsigned von = 0x80;
    unsigned bis = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
        laenge = 2;
        von = b == 0xc2 ? 0xa0 : 0x80;
    } else if (b >= 0xe0 && b <= 0xef) {
        laenge = 3;
        // For example, ed a0 80 would be the surrogate U+D800; after 0xed the second byte may
        // reach only 0x9f, so it is refused.
        von = b == 0xe0 ? 0xa0 : 0x80;
        bis = b == 0xed ? 0x9f : 0xbf;
    } else if (b >= 0xf0 && b <= 0xf4) {
        laenge = 4;
        von = b == 0xf0 ? 0x90 : 0x80;
        bis = b == 0xf4 ? 0x8f : 0xbf;
    }
    // A sequence cut off by the end of the text counts as unprintable, and lesbar then escapes its
    // bytes one at a time.
    if (laenge == 0 || text.size() < laenge) {
        return 0;
    }
    for (std::size_t i = 1; i < laenge; ++i) {
        const auto folge = static_cast<unsigned char>(text[i]);
        if (folge < (i == 1 ? von : 0x80) || folge > (i == 1 ? bis : 0xbf)) {
            return 0;
        }
    }
    return laenge;
}

// Script text as it may go to a terminal: every byte that is not printable, and the backslash,
// escaped (\x1b, \\), and whatever goes past the first hoechstens characters cut to "...".
std::string lesbar(std::string_view text, std::size_t hoechstens) {
    std::string aus;
    std::size_t breite = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t laenge = druckbar(text.substr(i));
        std::string zeichen(text.substr(i, laenge));
        if (text[i] == '\\') {
            zeichen = "\\\\";
        } else if (laenge == 0) {
            char puffer[8];
            std::snprintf(puffer, sizeof puffer, "\\x%02x", static_cast<unsigned char>(text[i]));
            zeichen = puffer;
            // One raw byte was consumed; with laenge left at 0 the loop would never advance.
            laenge = 1;
        }
        // A multi-byte character counts as one, an escape as the characters it is written with:
        // \x1b adds 4, a doubled backslash 2.
        breite += laenge > 1 ? 1 : zeichen.size();
        // Tested before appending, so an escape or a UTF-8 sequence is never cut in half. The
        // three dots come on top of hoechstens.
        if (breite > hoechstens) {
            return aus + "...";
        }
        aus += zeichen;
        i += laenge;
    }
    return aus;
}

// Splits at spaces, tabs and carriage returns; the last lets scripts with CRLF line ends work, as
// std::getline leaves the \r in place. The words are views into zeile, so its text must outlive
// them. A blank line gives an empty list.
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
        // After trailing blanks i has reached the end and equals anfang; no empty word may be
        // added, since callers read a word's first character.
        if (i > anfang) {
            teile.push_back(zeile.substr(anfang, i - anfang));
        }
    }
    return teile;
}

// Parses a whole decimal word and checks it against the inclusive range. The range is tested in 64
// bits, so callers can cast the result to a narrower type that holds the range without loss.
std::int64_t zahl(std::string_view wort, std::int64_t kleinste, std::int64_t groesste) {
    std::int64_t wert = 0;
    const auto [ende, fehler] = std::from_chars(wort.data(), wort.data() + wort.size(), wert);
    // Digits must fill the word: "5x" stops at the x and is refused, as is "+5", because
    // from_chars takes no plus sign.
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

// Checks the number of words after the command name, and must run before w[1] and later are read.
// "press 3" has two words where three are needed, giving "press takes 2 arguments, not 1".
void argumente(const std::vector<std::string_view>& w, std::size_t soll) {
    if (w.size() != soll + 1) {
        throw Skriptfehler{std::string(w[0]) + " takes " + std::to_string(soll) +
                           (soll == 1 ? " argument" : " arguments") + ", not " +
                           std::to_string(w.size() - 1)};
    }
}

} // namespace

// host_ serves the game both as Host and as Zugbeobachter. It is declared before spiel_, so it
// exists when handed over and is destroyed after it.
Wiedergabe::Wiedergabe() : spiel_(host_) {
    spiel_.beobachten(&host_);
}

std::optional<std::string> Wiedergabe::zeile(std::string_view text) {
    const auto w = woerter(text);
    // A # opens a comment only at the start of the first word; "new # x" is refused for having two
    // arguments.
    if (w.empty() || w[0].front() == '#') {
        return std::nullopt;
    }
    return befehl(w);
}

std::optional<std::string> Wiedergabe::befehl(const std::vector<std::string_view>& w) {
    constexpr std::int64_t i32min = INT32_MIN;
    constexpr std::int64_t i32max = INT32_MAX;
    const std::string_view name = w[0];
    // Clearing the record first makes a state line report this command's effects alone: "print"
    // after "press" shows the new board but no messages and zero counts.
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
        // The range only keeps the cast to int lossless, so positions off the board do reach
        // ziehen. Both numbers are parsed before the move, so a bad second one leaves the game as
        // it was.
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

void Wiedergabe::stilleBefehl(const std::vector<std::string_view>& w) {
    const std::string_view name = w[0];
    if (name == "animation") {
        argumente(w, 1);
        // Changes only the host's answer; the game sees it the next time it calls animation().
        host_.animationAn = schalter(w[1]);
    } else if (name == "computer") {
        argumente(w, 1);
        host_.computerAn = schalter(w[1]);
    } else if (name == "seed") {
        argumente(w, 1);
        // Only stored: the running game is untouched, and each later "new", "size" or "players"
        // passes this same value until another "seed".
        saat_ = static_cast<std::uint32_t>(zahl(w[1], 0, UINT32_MAX));
    } else if (name == "set") {
        argumente(w, 3);
        const auto spalte = static_cast<int>(zahl(w[1], 0, 15));
        const auto zeile = static_cast<int>(zahl(w[2], 0, 15));
        // The code is parsed before setzeFeld is entered, so a bad one changes no cell. The limits
        // are fixed and do not follow the current board size.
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

int abspielen(std::istream& eingabe, std::FILE* aus, std::ostream& fehler,
              const std::function<void(const Spiel&)>& nachBefehl) {
    // One player lives for the whole script, so the game, seed and switches carry over from line
    // to line.
    Wiedergabe wiedergabe;
    std::string zeile;
    long nummer = 0;
    while (std::getline(eingabe, zeile)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // script.
        ++nummer;
        try {
            if (const auto ausgabe = wiedergabe.zeile(zeile); ausgabe && aus != nullptr) {
                std::fwrite(ausgabe->data(), 1, ausgabe->size(), aus);
            }
        } catch (const Skriptfehler& grund) {
            if (aus != nullptr) {
                // Pushes out the states of the earlier lines before the message, keeping the order
                // right when both go to one terminal.
                std::fflush(aus);
            }
            // The words of a bad line can be any bytes, and the line any length.
            fehler << "folvarix-replay: line " << nummer << ": " << lesbar(grund.grund, 60) << ": "
                   << lesbar(zeile, 60) << '\n';
            return 2;
        }
        // Also runs after blank and comment lines, as they pass through zeile() without throwing.
        if (nachBefehl) {
            nachBefehl(wiedergabe.spiel());
        }
    }
    // A read that fails before the end (a directory, an I/O error) is not a finished script.
    if (eingabe.bad() || !eingabe.eof()) {
        fehler << "folvarix-replay: cannot read the script after line " << nummer << '\n';
        return 2;
    }
    return 0;
}

// Writes the whole feldmass by feldmass array whatever the board size, columns outside and rows
// inside, so feld[c][r] in the JSON is column c, row r.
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
    // Players count from 1 but JSON arrays from 0, so the first entry is player 1. Players beyond
    // spielerzahl are listed too.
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
        // Messages are free text and need escaping; an escaped newline also keeps the state on a
        // single line.
        jsonText(aus, host.meldungen[i]);
    }
    aus += "],\"zeichnen\":" + std::to_string(host.zeichnenAufrufe);
    aus += ",\"ereignisse\":" + std::to_string(host.ereignisseAufrufe);
    aus += ",\"computer\":[";
    for (std::size_t i = 0; i < host.computer.size(); ++i) {
        // Each entry is player, column, row, in the order computerSetzt recorded them.
        const auto& [k, spalte, zeile] = host.computer[i];
        aus += (i ? ",[" : "[") + std::to_string(k) + ',' + std::to_string(spalte) + ',' +
               std::to_string(zeile) + ']';
    }
    aus += "]}\n";
    return aus;
}

} // namespace folvarix
