#include "webfenster.h"

#include "brettansage.h"
#include "formular.h"
#include "leinwand.h"

#include <algorithm>
#include <emscripten.h>

namespace folvarix {

namespace {

// The page's side of the host operations, in seite.js; what waits is asynchronous there.
// clang-format off
EM_JS(void, seite_bild, (const std::uint8_t* daten, int breite, int hoehe, int textLinks,
                        int textOben, int textPixel), {
    fxSeite.bild(HEAPU8.subarray(daten, daten + breite * hoehe * 4), breite, hoehe,
                 textLinks, textOben, textPixel);
});
EM_JS(void, seite_ansage, (const char* text), { fxSeite.ansage(UTF8ToString(text)); });
EM_JS(void, seite_punkte, (int k, const char* text, int balken), {
    fxSeite.punkte(k, UTF8ToString(text), balken);
});
EM_JS(int, seite_haken, (const char* name), { return fxSeite.haken(UTF8ToString(name)) ? 1 : 0; });
EM_JS(int, seite_wert, (const char* name), { return fxSeite.wert(UTF8ToString(name)); });
EM_ASYNC_JS(void, seite_pause, (int ms), { await fxSeite.pause(ms); });
EM_ASYNC_JS(void, seite_meldung, (const char* titel, const char* text), {
    await fxSeite.meldung(UTF8ToString(titel), UTF8ToString(text));
});
EM_JS(int, seite_faellig, (), { return fxSeite.faellig() ? 1 : 0; });
EM_ASYNC_JS(void, seite_luft, (), { await fxSeite.luft(); });
EM_JS(void, seite_abbrechen, (), { fxSeite.abbrechen(); });
EM_JS(void, seite_beenden, (), { fxSeite.beenden(); });
// clang-format on

} // namespace

Brettlage Webfenster::brettlage() const {
    return Brettlage(massstab_, brettflaeche(), spiel_->groesse());
}

void Webfenster::massstabSetzen(Massstab massstab) {
    massstab_ = massstab;
    malen();
}

Webfenster::Webfenster() {
    spiel_.emplace(*this);
    zeichnen();
}

void Webfenster::PB1MouseDown(int x, int y) {
    const auto [spalte, zeile] = brettlage().feldbestimmen(x, y);
    zelleDruecken(spalte, zeile);
}

void Webfenster::zelleDruecken(int spalte, int zeile) {
    if (ablauf_.laeuft()) {
        return; // one move at a time: a press while a move runs is ignored
    }
    const Zugstand vorher = zugstand(*spiel_);
    const int meldungenVorher = meldungen_;
    ablauf_.beginnen();
    try {
        spiel_->ziehen(spalte, zeile);
    } catch (...) {
        // The page shows the error; the next press starts an ordinary move.
        if (zugBeenden() == Zugablauf::Danach::schliessen) {
            schliessenNachDemZug();
        }
        throw;
    }
    if (!ablauf_.verworfen()) {
        const std::string bericht =
            zugbericht(vorher, *spiel_, spalte, zeile, meldungen_ != meldungenVorher);
        if (!bericht.empty()) {
            seite_ansage(bericht.c_str());
        }
    }
    nachDemZug();
}

void Webfenster::S3Click() {
    if (ablauf_.laeuft()) {
        zugVerwerfen(Zugablauf::Danach::schliessen);
        return;
    }
    seite_beenden();
}

// The rest of the move runs at once and unseen: a pause or an open message ends now.
void Webfenster::zugVerwerfen(Zugablauf::Danach danach) {
    ablauf_.verwerfen(danach);
    seite_abbrechen();
}

Zugablauf::Danach Webfenster::zugBeenden() {
    animiertesBild_ = false;
    return ablauf_.beenden();
}

int Webfenster::spielfeldwert() const {
    return std::clamp(seite_wert("r4"), kleinsteGroesse, groessteGroesse);
}

int Webfenster::spielerwert() const {
    return std::clamp(seite_wert("r5"), wenigsteSpieler, meisteSpieler);
}

void Webfenster::schliessenNachDemZug() {
    seite_beenden();
}

// ---- host operations ----------------------------------------------------------------------------

// The picture is made in memory and put on the page in one piece; an animated step then stays
// there for its pause, during which the browser shows it.
void Webfenster::zeichnen() {
    if (ablauf_.verworfen()) {
        return;
    }
    malen();
    if (animiertesBild_) {
        animiertesBild_ = false;
        seite_pause(animationstakt);
    }
}

// The picture at the page's scale, the indicator's text placed and sized by the same rule.
void Webfenster::malen() {
    const Kasten flaeche = massstab_.kasten(brettflaeche());
    Leinwand bild(flaeche.breite, flaeche.hoehe);
    const Brettlage lage = brettlage();
    const Punktestand stand =
        brettmalen(bild, lage, spiel_->feld(), spiel_->groesse(), spiel_->spieler());
    const Kasten text = lage.imFeld({anzeigetextOrt.links, anzeigetextOrt.oben, 0, 0});
    seite_bild(bild.daten(), bild.breite(), bild.hoehe(), text.links, text.oben,
               massstab_.schrifthoehe(anzeigeSchriftpunkte));
    for (int k = 1; k <= meisteSpieler; ++k) {
        // A cell of 4 to 6 balls counts fully but shows three, so a share can pass 100; no bars
        // move while no ball is drawn.
        const int balken = stand.balken ? std::min((*stand.balken)[k], 100) : -1;
        seite_punkte(k, stand.beschriftung[k].c_str(), balken);
    }
}

void Webfenster::meldung(const std::string& text) {
    if (ablauf_.verworfen()) {
        return;
    }
    ++meldungen_;
    seite_meldung(formular::titel, text.c_str());
}

// Giving the page back costs a few milliseconds each time, and a cascade asks thousands of times:
// so only once a time slice has passed.
void Webfenster::ereignisse() {
    if (ablauf_.verworfen() || !seite_faellig()) {
        return;
    }
    seite_luft();
}

bool Webfenster::animation() {
    animiertesBild_ = !ablauf_.verworfen() && seite_haken("CB8");
    return animiertesBild_;
}

bool Webfenster::computergegner() {
    return !ablauf_.verworfen() && seite_haken("CB9");
}

} // namespace folvarix
