// A small strict JSON reader for checking the replay tool's state lines.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace folvarix::test {

// Parses one JSON text by recursive descent into a tree of variant nodes and hands the values out
// through typed accessors. The reader keeps one position in the text, which its helpers move
// forward; lies starts the parse, and wert calls itself for nested objects and arrays. Malformed
// text ends the parse with an exception, and so does asking a node for a type, key or index it
// does not have, so a test fails on unexpected output instead of reading a default.
struct Json {
    std::variant<std::nullptr_t, bool, long long, double, std::string, std::vector<Json>,
                 std::map<std::string, Json>>
        wert;

    const Json& operator[](const std::string& schluessel) const {
        return std::get<std::map<std::string, Json>>(wert).at(schluessel);
    }
    const Json& operator[](std::size_t i) const { return std::get<std::vector<Json>>(wert).at(i); }
    std::size_t size() const { return std::get<std::vector<Json>>(wert).size(); }
    // Refuses a number held as double: the reader stores 3 as long long but 3.0 as double, so this
    // throws std::bad_variant_access on 3.0.
    long long zahl() const { return std::get<long long>(wert); }
    // Any number: one with a fraction or an exponent, or a whole one.
    double kommazahl() const {
        const long long* ganz = std::get_if<long long>(&wert);
        return ganz != nullptr ? static_cast<double>(*ganz) : std::get<double>(wert);
    }
    bool hat(const std::string& schluessel) const {
        return std::get<std::map<std::string, Json>>(wert).count(schluessel) != 0;
    }
    bool wahr() const { return std::get<bool>(wert); }
    const std::string& text() const { return std::get<std::string>(wert); }
    // The names come out in the map's sorted order, not in the order of the text.
    std::vector<std::string> schluessel() const {
        std::vector<std::string> namen;
        for (const auto& [name, _] : std::get<std::map<std::string, Json>>(wert)) {
            namen.push_back(name);
        }
        return namen;
    }
};

// Keeps a reference to the text, which must outlive the reader. The position is not reset, so one
// reader serves one call of lies.
class JsonLeser {
public:
    explicit JsonLeser(const std::string& text) : t_(text) {}

    // The whole text must be one value.
    Json lies() {
        Json j = wert();
        leer();
        // Without this check the text "1 2" would pass as the value 1.
        if (i_ != t_.size()) {
            fehler("trailing characters");
        }
        return j;
    }

private:
    [[noreturn]] void fehler(const char* was) {
        throw std::runtime_error(std::string("JSON: ") + was + " at " + std::to_string(i_));
    }
    void leer() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\t')) {
            ++i_;
        }
    }
    // Moves past blanks even when it then returns false; z itself is consumed only on a match.
    bool nimm(char z) {
        leer();
        if (i_ < t_.size() && t_[i_] == z) {
            ++i_;
            return true;
        }
        return false;
    }
    void erwarte(char z) {
        if (!nimm(z)) {
            fehler("unexpected character");
        }
    }
    // Compares at the current position, as wert has skipped the blanks already, and ignores what
    // follows: in "truex" the x is left over and fails the caller's next check.
    bool wort(const char* w) {
        const std::string s(w);
        if (t_.compare(i_, s.size(), s) == 0) {
            i_ += s.size();
            return true;
        }
        return false;
    }
    std::string zeichenkette() {
        erwarte('"');
        std::string s;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (t_[i_] == '\\') {
                ++i_;
                if (i_ >= t_.size()) {
                    fehler("bad escape");
                }
                const char e = t_[i_];
                // An escaped quote or backslash stands for itself, so an escaped quote does not
                // end the string.
                s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                s += t_[i_];
            }
            ++i_;
        }
        erwarte('"');
        return s;
    }
    Json wert() {
        leer();
        if (i_ >= t_.size()) {
            fehler("end of text");
        }
        const char z = t_[i_];
        if (z == '{') {
            ++i_;
            std::map<std::string, Json> objekt;
            // Looking for the closing brace first admits an empty object; after a comma a name is
            // required, so a trailing comma fails.
            if (!nimm('}')) {
                do {
                    leer();
                    std::string name = zeichenkette();
                    erwarte(':');
                    if (!objekt.emplace(name, wert()).second) {
                        fehler("duplicate key");
                    }
                } while (nimm(','));
                erwarte('}');
            }
            return {objekt};
        }
        if (z == '[') {
            ++i_;
            std::vector<Json> liste;
            if (!nimm(']')) {
                do {
                    liste.push_back(wert());
                } while (nimm(','));
                erwarte(']');
            }
            return {liste};
        }
        if (z == '"') {
            return {zeichenkette()};
        }
        if (wort("true")) {
            return {true};
        }
        if (wort("false")) {
            return {false};
        }
        if (wort("null")) {
            return {nullptr};
        }
        // Takes the whole run of characters that can occur in a number, up to the end of the text
        // if need be: at the start of "12,3" the length is 2.
        const std::size_t laenge =
            std::min(t_.find_first_not_of("+-0123456789.eE", i_), t_.size()) - i_;
        const std::string zahl = t_.substr(i_, laenge);
        std::size_t ende = 0;
        Json j;
        if (zahl.find_first_of(".eE") != std::string::npos) {
            j.wert = std::stod(zahl, &ende);
        } else {
            j.wert = std::stoll(zahl, &ende);
        }
        // For "1-2" the run has 3 characters but stoll stops after 1, so the value is rejected. A
        // run without a number, or with one out of range, has already thrown from stoll or stod.
        if (ende == 0 || ende != laenge) {
            fehler("bad number");
        }
        i_ += ende;
        return j;
    }

    const std::string& t_;
    std::size_t i_ = 0;
};

} // namespace folvarix::test
