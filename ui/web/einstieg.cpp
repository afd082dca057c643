// What the page calls: the form's layout and texts, and the window's handlers. A handler's error
// goes to the page's error box, and the page goes on.
#include "brettansage.h"
#include "formular.h"
#include "leinwand.h"
#include "webfenster.h"

#include <emscripten.h>
#include <exception>
#include <optional>
#include <string>

namespace folvarix {
namespace {

std::optional<Webfenster> fenster;

// clang-format off
EM_JS(void, seite_fehler, (const char* text), { fxSeite.fehler(UTF8ToString(text)); });
// clang-format on

template <typename Handler> void abgesichert(Handler handler) {
    try {
        handler();
    } catch (const std::exception& fehler) {
        seite_fehler(fehler.what());
    } catch (...) {
        seite_fehler("Unbekannter Fehler");
    }
}

// A JSON string; the form's texts hold no control characters.
std::string zeichenkette(const std::string& text) {
    std::string aus = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            aus += '\\';
        }
        aus += c;
    }
    return aus + '"';
}

std::string kasten(const Kasten& k) {
    return "[" + std::to_string(k.links) + "," + std::to_string(k.oben) + "," +
           std::to_string(k.breite) + "," + std::to_string(k.hoehe) + "]";
}

// The form as the page lays it out: boxes relative to their parents, as formular.h nests them.
std::string formularJson() {
    namespace f = formular;
    std::string j = "{\"titel\":" + zeichenkette(f::titel);
    j += ",\"kaesten\":{";
    const std::pair<const char*, Kasten> kaesten[] = {
        {"P5", f::P5},         {"murvo", f::murvo},     {"D3", f::D3},
        {"L1", f::L1},         {"r4", f::r4},           {"L0", f::L0},
        {"r5", f::r5},         {"CB8", f::CB8},         {"CB9", f::CB9},
        {"Memo2", f::Memo2},   {"Panel15", f::Panel15}, {"Panel16", f::Panel16},
        {"Image2", f::Image2}, {"P7", f::P7},           {"PB1", f::PB1},
    };
    for (bool erstes = true; const auto& [name, k] : kaesten) {
        j += (erstes ? "" : ",") + zeichenkette(name) + ":" + kasten(k);
        erstes = false;
    }
    j += "},\"zeilen\":[";
    for (int k = 1; k <= meisteSpieler; ++k) {
        j += (k > 1 ? "," : "") + ("[" + kasten(f::beschriftung(k)) + "," + kasten(f::balken(k))) +
             "]";
    }
    j += "],\"texte\":{\"D3\":" + zeichenkette(f::neuesSpiel) +
         ",\"L1\":" + zeichenkette(f::spielfeld) + ",\"L0\":" + zeichenkette(f::spieler) +
         ",\"CB8\":" + zeichenkette(f::animation) + ",\"CB9\":" + zeichenkette(f::computergegner) +
         ",\"Panel16\":" + zeichenkette(f::spielstand) + ",\"M11\":" + zeichenkette(f::ende) + "}";
    j += ",\"regeln\":[";
    for (bool erstes = true; const char* zeile : f::regeln) {
        j += (erstes ? "" : ",") + zeichenkette(zeile);
        erstes = false;
    }
    j += "],\"r4\":[" + std::to_string(kleinsteGroesse) + "," + std::to_string(groessteGroesse) +
         "," + std::to_string(groessteGroesse) + "]";
    j += ",\"r5\":[" + std::to_string(wenigsteSpieler) + "," + std::to_string(meisteSpieler) + "," +
         std::to_string(f::startSpielerzahl) + "]";
    j += ",\"anzeige\":" + zeichenkette(anzeigetext) + "}";
    return j;
}

// The pictures' boxes in the client area at the window's scale, in its pixels.
std::string lageJson(Massstab massstab) {
    return "{\"dpi\":" + std::to_string(massstab.dpi()) +
           ",\"brett\":" + kasten(massstab.kasten(brettflaeche())) +
           ",\"legende\":" + kasten(massstab.kasten(legendenflaeche())) + "}";
}

// The board's cells for the page's grid, row by row: each one's box in the board's picture and
// what it says. The boxes tile the board as a press finds the cells: a cell from its left and top
// outline up to the next cell's.
std::string gitterJson(const Webfenster& w) {
    const Spiel& spiel = w.spiel();
    const Brettlage lage = w.brettlage();
    const int n = spiel.groesse();
    std::string j = "{\"groesse\":" + std::to_string(n) +
                    ",\"beschreibung\":" + zeichenkette(naechsterSpieler(spiel.spieler())) +
                    ",\"zellen\":[";
    for (int zeile = 1; zeile <= n; ++zeile) {
        const int oben = lage.waagerechteLinie(zeile - 1).oben;
        const int unten = lage.waagerechteLinie(zeile).oben;
        for (int spalte = 1; spalte <= n; ++spalte) {
            const int links = lage.senkrechteLinie(spalte - 1).links;
            const int rechts = lage.senkrechteLinie(spalte).links;
            j += (zeile == 1 && spalte == 1 ? "[" : ",[") +
                 kasten({links, oben, rechts - links, unten - oben}) + "," +
                 zeichenkette(zellentext(spalte, zeile, spiel.feld(spalte, zeile))) + "]";
        }
    }
    return j + "]}";
}

} // namespace
} // namespace folvarix

using folvarix::abgesichert;
using folvarix::fenster;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* fx_formular() {
    static const std::string json = folvarix::formularJson();
    return json.c_str();
}

// The page's scale as a dpi: the board drawn again at it. Returns the pictures' boxes at the dpi
// taken (a dpi past Massstab's bounds is taken at the nearest bound).
EMSCRIPTEN_KEEPALIVE const char* fx_massstab(int dpi) {
    static std::string json;
    abgesichert([&] {
        fenster->massstabSetzen(folvarix::Massstab(dpi));
        json = folvarix::lageJson(fenster->massstab());
    });
    return json.c_str();
}

// The legend's picture at the window's scale, kept until the next call: the page copies it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* fx_legende() {
    static std::optional<folvarix::Leinwand> bild;
    const folvarix::Massstab massstab = fenster ? fenster->massstab() : folvarix::Massstab();
    const folvarix::Kasten ort = folvarix::legendenflaeche();
    const folvarix::Kasten k = massstab.kasten(ort);
    bild.emplace(k.breite, k.hoehe, true);
    folvarix::legendeMalen(*bild, massstab, {ort.links, ort.oben});
    return bild->daten();
}

EMSCRIPTEN_KEEPALIVE const char* fx_gitter() {
    static std::string json;
    abgesichert([] { json = folvarix::gitterJson(*fenster); });
    return json.c_str();
}

EMSCRIPTEN_KEEPALIVE void fx_zelle(int spalte, int zeile) {
    abgesichert([&] { fenster->zelleDruecken(spalte, zeile); });
}

EMSCRIPTEN_KEEPALIVE void fx_start() {
    abgesichert([] { fenster.emplace(); });
}

EMSCRIPTEN_KEEPALIVE void fx_druecken(int x, int y) {
    abgesichert([&] { fenster->PB1MouseDown(x, y); });
}

EMSCRIPTEN_KEEPALIVE void fx_neues_spiel() {
    abgesichert([] { fenster->Button3click(); });
}

EMSCRIPTEN_KEEPALIVE void fx_spielfeld(int wert) {
    abgesichert([&] { fenster->TrackBar4Change(wert); });
}

EMSCRIPTEN_KEEPALIVE void fx_spieler(int wert) {
    abgesichert([&] { fenster->TrackBar5Change(wert); });
}

EMSCRIPTEN_KEEPALIVE void fx_ende() {
    abgesichert([] { fenster->S3Click(); });
}
}
