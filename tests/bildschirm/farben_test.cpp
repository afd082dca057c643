// The window on other desktops: the real program under a dark and a high-contrast colour scheme
// (qt6ct, the usual way to colour Qt programs outside KDE) shows the very picture it shows without
// one, its message boxes stay readable there, and the toolkit's own texts in it are German
// whatever language the desktop speaks.
#include "pruefstand.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

using namespace folvarix::bildschirm;

namespace {

// A wait for something the program must come to show; only a hung program runs into it.
constexpr Dauer geduld = langeGeduld;

// Settings of this process's environment, which the programs it starts inherit; put back as they
// were at the end.
class Umgebung {
public:
    Umgebung() = default;
    Umgebung(const Umgebung&) = delete;
    Umgebung& operator=(const Umgebung&) = delete;
    ~Umgebung() {
        for (const auto& [name, wert] : alt_) {
            wert ? setenv(name.c_str(), wert->c_str(), 1) : unsetenv(name.c_str());
        }
    }
    void setzen(const std::string& name, const std::optional<std::string>& wert) {
        if (!alt_.contains(name)) {
            const char* bisher = std::getenv(name.c_str());
            alt_[name] = bisher != nullptr ? std::optional<std::string>(bisher) : std::nullopt;
        }
        wert ? setenv(name.c_str(), wert->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> alt_;
};

// A desktop colour scheme: none (Qt's own colours), or a qt6ct colour file.
struct Schema {
    const char* name;
    std::string farbdatei; // a path, or the file's text (see schreiben)
    bool schreiben = false;
};

// White on black. A qt6ct colour file holds each group's 21 colours in the order of QPalette's
// roles: WindowText, Button, Light, Midlight, Dark, Mid, Text, BrightText, ButtonText, Base,
// Window, Shadow, Highlight, HighlightedText, Link, LinkVisited, AlternateBase, NoRole,
// ToolTipBase, ToolTipText, PlaceholderText.
const std::string hoherKontrast = [] {
    const std::string aktiv =
        "#ffffffff, #ff000000, #ffffffff, #ffc0c0c0, #ff808080, #ffa0a0a0, #ffffffff, #ffffffff, "
        "#ffffffff, #ff000000, #ff000000, #ff000000, #ff00ffff, #ff000000, #ffffff00, #ffff00ff, "
        "#ff202020, #ff000000, #ff000000, #ffffffff, #ffc0c0c0";
    const std::string aus =
        "#ff3fff3f, #ff000000, #ffffffff, #ffc0c0c0, #ff808080, #ffa0a0a0, #ff3fff3f, #ffffffff, "
        "#ff3fff3f, #ff000000, #ff000000, #ff000000, #ff00ffff, #ff000000, #ffffff00, #ffff00ff, "
        "#ff202020, #ff000000, #ff000000, #ffffffff, #ff3fff3f";
    return "[ColorScheme]\nactive_colors=" + aktiv + "\ninactive_colors=" + aktiv +
           "\ndisabled_colors=" + aus + "\n";
}();

void PrintTo(const Schema& schema, std::ostream* aus) {
    *aus << schema.name;
}

const Schema ohneSchema{"none", ""};
const Schema dunkel{"dark", "/usr/share/qt6ct/colors/darker.conf"};
const Schema kontrast{"highContrast", hoherKontrast, true};

// A folder of its own under /tmp, removed with everything in it at the end.
class Ordner {
public:
    Ordner() {
        char vorlage[] = "/tmp/folvarix-farben-XXXXXX";
        if (mkdtemp(vorlage) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        pfad_ = vorlage;
    }
    Ordner(const Ordner&) = delete;
    Ordner& operator=(const Ordner&) = delete;
    ~Ordner() {
        std::error_code egal;
        std::filesystem::remove_all(pfad_, egal);
    }
    const std::filesystem::path& pfad() const { return pfad_; }

private:
    std::filesystem::path pfad_;
};

// The program with its settings folder: the folder lives as long as the program, which may read
// it again while it runs.
struct Lauf {
    Ordner einstellungen;
    std::unique_ptr<Programm> programm;
};

// Starts the program under a colour scheme (its Fusion style being Qt's own, so that only the
// colours differ) with further environment settings, and returns once its window holds the input
// focus and it has handled all it was sent: the first key would be lost before.
std::unique_ptr<Lauf>
starten(const Schema& schema,
        const std::map<std::string, std::optional<std::string>>& weitere = {}) {
    auto lauf = std::make_unique<Lauf>();
    Umgebung umgebung;
    // Nothing of the desktop this test runs on: Qt would pick its theme by these.
    for (const char* name : {"QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
        umgebung.setzen(name, std::nullopt);
    }
    if (schema.farbdatei.empty()) {
        umgebung.setzen("QT_QPA_PLATFORMTHEME", std::nullopt);
    } else {
        const auto ordner = lauf->einstellungen.pfad() / "qt6ct";
        std::string farbdatei = schema.farbdatei;
        std::filesystem::create_directories(ordner / "colors");
        if (schema.schreiben) {
            farbdatei = ordner / "colors" / (std::string(schema.name) + ".conf");
            schreiben(farbdatei, schema.farbdatei);
        }
        schreiben(ordner / "qt6ct.conf", "[Appearance]\ncustom_palette=true\ncolor_scheme_path=" +
                                             farbdatei + "\nstyle=Fusion\n");
        umgebung.setzen("XDG_CONFIG_HOME", lauf->einstellungen.pfad().string());
        umgebung.setzen("QT_QPA_PLATFORMTHEME", "qt6ct");
    }
    for (const auto& [name, wert] : weitere) {
        umgebung.setzen(name, wert);
    }
    // Returns once the window holds the input focus and the program has taken that in.
    lauf->programm = std::make_unique<Programm>(testserver(), programmpfad());
    return lauf;
}

// A window of the program as the screen shows it once the program has painted all it was asked
// to and two readings in a row agree.
Bild ruhigesBild(Programm& p, const Fenster& f) {
    std::optional<Bild> vorher;
    for (int lesung = 0; lesung < 50; ++lesung) {
        if (!p.gezeichnet(geduld)) {
            throw std::runtime_error("the program no longer answers; it said: " + p.ausgabe());
        }
        Bild jetzt = p.bildschirm(f.x, f.y, f.breite, f.hoehe);
        if (vorher && *vorher == jetzt) {
            return jetzt;
        }
        vorher = std::move(jetzt);
    }
    throw std::runtime_error("the picture of \"" + f.titel + "\" does not settle");
}

// The main window, menu bar included.
Bild fensterbild(Programm& p) {
    return ruhigesBild(p, p.hauptfenster());
}

void eingeben(Programm& p, const std::function<void()>& eingabe) {
    eingabe();
    p.abgleichen(geduld);
}

void zelle(Programm& p, int spalte, int zeile) {
    const Punkt z = zellmitte(spalte, zeile, 15);
    eingeben(p, [&] { p.klick(z.x, z.y); });
}

void spielerRunter(Programm& p) {
    const Rechteck knopf = anordnung::runter(anordnung::r5);
    eingeben(p, [&] { p.klick(knopf.mitteX(), knopf.mitteY()); });
}

// What the window is put through, the same under every scheme, and compared after each step.
struct Schritt {
    const char* was;
    std::function<void(Programm&)> tun;
};
const std::vector<Schritt> schritte = {
    {"right after the start", [](Programm&) {}},
    {"with three players after four moves, a corner spread",
     [](Programm& p) {
         spielerRunter(p);
         zelle(p, 1, 1);
         zelle(p, 2, 1);
         zelle(p, 3, 3);
         zelle(p, 1, 1);
     }},
    {"with the rules text selected",
     [](Programm& p) {
         eingeben(p, [&] { p.klick(60, 250); });
         eingeben(p, [&] { p.taste(XK_a, strg); });
     }},
    {"with Animation ticked by the keyboard and showing the focus",
     [](Programm& p) {
         eingeben(p, [&] { p.taste(XK_Tab); });
         eingeben(p, [&] { p.taste(XK_space); });
     }},
};

// The window's pictures without a scheme, step by step; taken once.
const std::vector<Bild>& standardbilder() {
    static const std::vector<Bild> bilder = [] {
        const auto lauf = starten(ohneSchema);
        std::vector<Bild> b;
        for (const Schritt& s : schritte) {
            s.tun(*lauf->programm);
            b.push_back(fensterbild(*lauf->programm));
        }
        return b;
    }();
    return bilder;
}

// Where two pictures differ, or nothing.
std::string unterschied(const Bild& ist, const Bild& soll) {
    std::ostringstream text;
    if (ist.breite != soll.breite || ist.hoehe != soll.hoehe) {
        text << "the window is " << ist.breite << " x " << ist.hoehe << " px, not " << soll.breite
             << " x " << soll.hoehe;
        return text.str();
    }
    int anzahl = 0, x0 = ist.breite, y0 = ist.hoehe, x1 = -1, y1 = -1;
    std::ostringstream erstes;
    for (int y = 0; y < ist.hoehe; ++y) {
        for (int x = 0; x < ist.breite; ++x) {
            if (ist.farbe(x, y) != soll.farbe(x, y)) {
                if (anzahl++ == 0) {
                    erstes << "(" << x << ", " << y << ") is " << hex(ist.farbe(x, y)) << ", not "
                           << hex(soll.farbe(x, y));
                }
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    if (anzahl > 0) {
        text << anzahl << " pixels differ, within (" << x0 << ", " << y0 << ") to (" << x1 << ", "
             << y1 << ") of the window (menu bar included); the first: " << erstes.str();
    }
    return text.str();
}

// ---- the window's colours ----------------------------------------------------------------------

class Farbschema : public ::testing::TestWithParam<Schema> {};

// Under the scheme the window shows, pixel for pixel, what it shows without one: its panels, its
// black texts, the button, spin edits, check boxes, bars, menu bar, the selection and the focus
// frame in their usual colours, and "nächster Spieler" black on the white board area.
TEST_P(Farbschema, TheWindowLooksAsItDoesWithoutAScheme) {
    const std::vector<Bild>& soll = standardbilder();
    const auto lauf = starten(GetParam());
    for (std::size_t i = 0; i < schritte.size(); ++i) {
        schritte[i].tun(*lauf->programm);
        EXPECT_EQ(unterschied(fensterbild(*lauf->programm), soll[i]), "") << schritte[i].was;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, Farbschema, ::testing::Values(dunkel, kontrast),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- message boxes -----------------------------------------------------------------------------

int kanal(std::uint32_t farbe, int verschiebung) {
    return static_cast<int>((farbe >> verschiebung) & 0xff);
}

// Relative luminance and contrast ratio as WCAG 2 defines them.
double leuchtdichte(std::uint32_t farbe) {
    const auto linear = [](int wert) {
        const double c = wert / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(kanal(farbe, 16)) + 0.7152 * linear(kanal(farbe, 8)) +
           0.0722 * linear(kanal(farbe, 0));
}

double kontrastverhaeltnis(std::uint32_t a, std::uint32_t b) {
    const double la = leuchtdichte(a), lb = leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text's contrast read from the pixels of an area: the background is the area's commonest
// colour, the text its solid ink, taken as the 30 pixels that stand out most (the edges of
// smoothed letters lie in between); 1 when the area holds no text.
struct Lesbarkeit {
    std::uint32_t grund = 0;
    std::uint32_t schrift = 0;
    double kontrast = 1;
};

Lesbarkeit lesbarkeit(const Bild& bild, const Rechteck& bereich) {
    std::map<std::uint32_t, int> haeufigkeit;
    for (int y = bereich.y; y < bereich.y + bereich.hoehe; ++y) {
        for (int x = bereich.x; x < bereich.x + bereich.breite; ++x) {
            ++haeufigkeit[bild.farbe(x, y)];
        }
    }
    Lesbarkeit l;
    l.grund = std::max_element(haeufigkeit.begin(), haeufigkeit.end(), [](auto a, auto b) {
                  return a.second < b.second;
              })->first;
    std::vector<std::pair<double, std::uint32_t>> tinte;
    for (const auto& [farbe, anzahl] : haeufigkeit) {
        for (int i = 0; i < anzahl; ++i) {
            tinte.emplace_back(kontrastverhaeltnis(farbe, l.grund), farbe);
        }
    }
    constexpr std::size_t feste = 30;
    if (tinte.size() >= feste) {
        std::nth_element(tinte.begin(), tinte.begin() + (feste - 1), tinte.end(), std::greater<>());
        std::tie(l.kontrast, l.schrift) = tinte[feste - 1];
    }
    return l;
}

// A message box is the desktop's own dialog and may wear the desktop's colours; its text must be
// readable there: a contrast of at least 4.5 to 1 (WCAG's level AA for text).
TEST(Meldung, TheWinMessageIsReadableUnderDarkAndHighContrastSchemes) {
    for (const Schema& schema : {dunkel, kontrast}) {
        const auto lauf = starten(schema);
        Programm& p = *lauf->programm;
        // Two players: player 1 spreads its corner over player 2's only cell and wins.
        spielerRunter(p);
        spielerRunter(p);
        zelle(p, 1, 1);
        zelle(p, 2, 1);
        zelle(p, 1, 1);
        const auto boxen = p.warteAufNebenfenster(1, geduld);
        ASSERT_TRUE(boxen) << schema.name << ": no message box";
        const Fenster box = boxen->front();
        const Bild bild = ruhigesBild(p, box);
        // The text, above the row of the OK button.
        const Lesbarkeit l = lesbarkeit(bild, {0, 0, box.breite, box.hoehe - 36});
        EXPECT_GE(l.kontrast, 4.5)
            << schema.name << ": the text " << hex(l.schrift) << " on " << hex(l.grund);
        ASSERT_TRUE(p.warteAufFokus(box.id)) << schema.name << ": the box never had the focus";
        eingeben(p, [&] { p.taste(XK_Escape); });
        EXPECT_TRUE(p.warteAufNebenfenster(0, geduld)) << schema.name << ": the box stays open";
    }
}

// ---- the toolkit's texts -----------------------------------------------------------------------

struct Menuezeile {
    Rechteck text;
    Rechteck kuerzel; // the shortcut at the right
};

// The items of a menu as its ink shows them: bands of rows with dark pixels (thinner ones are
// separators), each split at its widest gap into the item's text and its shortcut.
std::vector<Menuezeile> menuezeilen(const Bild& menue) {
    const auto tinteBei = [&](int x, int y) {
        const std::uint32_t f = menue.farbe(x, y);
        return 299 * kanal(f, 16) + 587 * kanal(f, 8) + 114 * kanal(f, 0) < 160 * 1000;
    };
    constexpr int rand = 3; // the menu's frame
    const auto zeileDunkel = [&](int y) {
        for (int x = rand; x < menue.breite - rand; ++x) {
            if (tinteBei(x, y)) {
                return true;
            }
        }
        return false;
    };
    std::vector<Menuezeile> zeilen;
    for (int y = rand; y < menue.hoehe - rand;) {
        if (!zeileDunkel(y)) {
            ++y;
            continue;
        }
        const int oben = y;
        while (y < menue.hoehe - rand && zeileDunkel(y)) {
            ++y;
        }
        const int hoehe = y - oben;
        if (hoehe < 5) {
            continue;
        }
        std::vector<int> spalten;
        for (int x = rand; x < menue.breite - rand; ++x) {
            for (int j = oben; j < y; ++j) {
                if (tinteBei(x, j)) {
                    spalten.push_back(x);
                    break;
                }
            }
        }
        if (spalten.size() < 2) {
            continue;
        }
        std::size_t luecke = 0;
        for (std::size_t i = 1; i < spalten.size(); ++i) {
            if (spalten[i] - spalten[i - 1] > spalten[luecke + 1] - spalten[luecke]) {
                luecke = i - 1;
            }
        }
        const auto rechteck = [&](int links, int rechts) {
            return Rechteck{links - 2, oben - 2, rechts - links + 5, hoehe + 4};
        };
        zeilen.push_back({rechteck(spalten.front(), spalten[luecke]),
                          rechteck(spalten[luecke + 1], spalten.back())});
    }
    return zeilen;
}

class Sprache : public ::testing::TestWithParam<const char*> {};

// The rules text's menu is Qt's; it reads German, its shortcuts too, whatever the locale.
TEST_P(Sprache, TheRulesTextsMenuIsGerman) {
    const auto lauf = starten(ohneSchema, {{"LANG", GetParam()},
                                           {"LC_ALL", std::nullopt},
                                           {"LC_MESSAGES", std::nullopt},
                                           {"LANGUAGE", std::nullopt}});
    Programm& p = *lauf->programm;
    // All of the text selected, so that "Kopieren" is not greyed.
    eingeben(p, [&] { p.klick(60, 250); });
    eingeben(p, [&] { p.taste(XK_a, strg); });
    eingeben(p, [&] { p.klick(60, 250, 3); });
    const auto menues = p.warteAufNebenfenster(1, geduld);
    ASSERT_TRUE(menues) << "no menu";
    const Bild menue = ruhigesBild(p, menues->front());
    const std::vector<Menuezeile> zeilen = menuezeilen(menue);
    const std::pair<const char*, const char*> soll[] = {{"&Kopieren", "Strg+C"},
                                                        {"Alles auswählen", "Strg+A"}};
    ASSERT_EQ(zeilen.size(), std::size(soll));
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        EXPECT_TRUE(zeigtMenuetext(menue, zeilen[i].text, soll[i].first))
            << "item " << i + 1 << " does not read " << soll[i].first;
        EXPECT_TRUE(zeigtText(menue, zeilen[i].kuerzel, soll[i].second, Schrift::desktop))
            << "item " << i + 1 << "'s shortcut does not read " << soll[i].second;
    }
    eingeben(p, [&] { p.taste(XK_Escape); });
}

INSTANTIATE_TEST_SUITE_P(
    Locale, Sprache, ::testing::Values("C", "en_US.UTF-8", "de_DE.UTF-8"), [](const auto& info) {
        std::string name = info.param;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
