// The window's rules, played on the engine.
#include "modell.h"

#include <algorithm>

namespace folvarix::bildschirm {

namespace {

bool in(const Rechteck& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.breite && y < r.y + r.hoehe;
}

} // namespace

Modell::Modell(std::uint32_t uhr) : uhr_(uhr), spiel_(*this) {
    // The first paint shows the empty board: every label "---", the bars at 0.
    beschriftung_ = spielstand(spiel_.feld(), spiel_.groesse()).beschriftung;
}

Anzeige Modell::anzeige() const {
    Anzeige a;
    a.feld = spiel_.feld();
    a.groesse = spiel_.groesse();
    a.spieler = spiel_.spieler();
    a.balken = balken_;
    a.balkenWahl = balkenWahl_;
    a.beschriftung = beschriftung_;
    a.spielfeld = r4_;
    a.spielerzahl = r5_;
    a.animation = cb8_;
    a.computer = cb9_;
    return a;
}

std::optional<folvarix::Spiel::Zelle> Modell::gierigeWahl() const {
    const int n = spiel_.groesse(), k = spiel_.spieler();
    std::optional<folvarix::Spiel::Zelle> beste;
    int meiste = -1;
    for (int c = 1; c <= n; ++c) {
        for (int r = 1; r <= n; ++r) {
            const int code = spiel_.feld(c, r);
            const int wert = code / 10 == k ? code % 10 : code == 0 ? 0 : -1;
            if (wert > meiste) {
                meiste = wert;
                beste = folvarix::Spiel::Zelle{c, r};
            }
        }
    }
    return beste;
}

void Modell::zeichnen() {
    const Spielstand stand = spielstand(spiel_.feld(), spiel_.groesse());
    if (stand.balkenGesetzt) {
        balken_ = stand.balken; // while no ball is drawn the bars keep their positions
        balkenWahl_.clear();
    }
    beschriftung_ = stand.beschriftung;
    gezeigt_.push_back(balken_);
    bilder_.push_back(anzeige());
    animiert_ += animiertesBild_;
    animiertesBild_ = false;
}

void Modell::meldung(const std::string& text) {
    meldungen_.push_back(text);
}

void Modell::vorbereiten() {
    meldungen_.clear();
    gezeigt_.clear();
    bilder_.clear();
    animiert_ = 0;
}

void Modell::klick(int x, int y, int knopf, unsigned) {
    vorbereiten();
    if (knopf > 3) {
        return; // the wheel: it steps no spin edit, scrolls nothing and is no press on the board
    }
    const bool links = knopf == 1;
    if (y < 0) {
        // The menu bar: "Ende" takes a left click; the rest of the bar is empty.
        if (links && x >= 0 && x < 2 * anordnung::endeX) {
            schliessen();
        }
        return;
    }
    if (in(anordnung::PB1, x, y)) {
        ziehen(x - anordnung::PB1.x, y - anordnung::PB1.y); // any button, any modifier keys
        return;
    }
    // A press of any button gives a control the focus; only the left one works it.
    if (in(anordnung::D3, x, y)) {
        fokus_ = Fokus::D3;
        if (links) {
            neuesSpiel();
        }
    } else if (in(anordnung::r4, x, y) || in(anordnung::r5, x, y)) {
        const Rechteck feld = in(anordnung::r4, x, y) ? anordnung::r4 : anordnung::r5;
        fokus_ = in(anordnung::r4, x, y) ? Fokus::r4 : Fokus::r5;
        if (links && in(anordnung::hoch(feld), x, y)) {
            schritt(fokus_, +1);
        } else if (links && in(anordnung::runter(feld), x, y)) {
            schritt(fokus_, -1);
        }
    } else if (in(anordnung::CB9, x, y)) { // CB9 lies over the last row of CB8
        fokus_ = Fokus::CB9;
        cb9_ = cb9_ != links;
    } else if (in(anordnung::CB8, x, y)) {
        fokus_ = Fokus::CB8;
        cb8_ = cb8_ != links;
    } else if (in(anordnung::Memo2, x, y)) {
        fokus_ = Fokus::Memo2;
    }
}

void Modell::taste(Taste t, unsigned modifikatoren) {
    vorbereiten();
    if (t == Taste::escape) {
        if (modifikatoren == keiner) { // the shortcut of "Ende", from any control
            schliessen();
        }
        return;
    }
    if (t == Taste::tab) {
        if ((modifikatoren & (strg | alt)) == 0) {
            fokusWeiter((modifikatoren & shift) == 0);
        }
        return;
    }
    switch (fokus_) {
    case Fokus::CB8:
    case Fokus::CB9:
        if (t == Taste::leer) {
            bool& kreuz = fokus_ == Fokus::CB8 ? cb8_ : cb9_;
            kreuz = !kreuz;
        } else {
            pfeil(t);
        }
        break;
    case Fokus::D3:
        if (t == Taste::leer || t == Taste::enter || t == Taste::kpEnter) {
            neuesSpiel();
        } else {
            pfeil(t);
        }
        break;
    case Fokus::r4:
    case Fokus::r5:
        if (t == Taste::hoch || t == Taste::runter) {
            schritt(fokus_, t == Taste::hoch ? +1 : -1);
        }
        break;
    case Fokus::Memo2:
        break;
    }
}

void Modell::schliessen() {
    beendet_ = true;
}

void Modell::drehknopfHalten(Fokus feld, bool hoch) {
    vorbereiten();
    fokus_ = feld;
    for (int i = 0; i < 15; ++i) {
        schritt(feld, hoch ? +1 : -1);
    }
}

void Modell::imZug(ImZug eingabe) {
    switch (eingabe) {
    case ImZug::brett:
        return;
    case ImZug::spielfeldHoch:
        fokus_ = Fokus::r4;
        r4_ = std::min(r4_ + 1, groessteGroesse);
        [[fallthrough]];
    case ImZug::neuesSpiel:
        fokus_ = eingabe == ImZug::neuesSpiel ? Fokus::D3 : fokus_;
        // The bars keep what the move showed last before it went on unseen; which picture that
        // was depends on the moment.
        balkenWahl_ = gezeigt_;
        animiert_ = 0; // the rest of the move runs unseen
        spiel_.setzeGroesse(r4_);
        spiel_.setzeSpielerzahl(r5_);
        spiel_.neuesspiel(uhr_);
        return;
    case ImZug::animationAus:
        fokus_ = Fokus::CB8;
        cb8_ = false;
        animiert_ = 0; // the rest of the move runs at once
        return;
    case ImZug::schliessen:
        beendet_ = true;
        return;
    }
}

void Modell::ziehen(int x, int y) {
    // The cell under the press, with the board centred in the area; division toward zero.
    const int n = spiel_.groesse();
    const int links = (anordnung::PB1.breite - 40 * n) / 2;
    const int oben = (anordnung::PB1.hoehe - 40 * n) / 2;
    spiel_.ziehen((x - links + 40) / 40, (y - oben + 40) / 40);
}

void Modell::neuesSpiel() {
    spiel_.neuesspiel(uhr_);
}

void Modell::schritt(Fokus feld, int richtung) {
    int& wert = feld == Fokus::r4 ? r4_ : r5_;
    const int kleinster = feld == Fokus::r4 ? kleinsteGroesse : wenigsteSpieler;
    const int groesster = feld == Fokus::r4 ? groessteGroesse : meisteSpieler;
    if (wert + richtung < kleinster || wert + richtung > groesster) {
        return; // a press that would leave the range changes nothing
    }
    wert += richtung;
    if (feld == Fokus::r4) {
        spiel_.groesseAendern(wert, uhr_);
    } else {
        spiel_.spielerzahlAendern(wert, uhr_);
    }
}

// On a button or a check box the arrow keys move the focus along the Tab order, as in a dialog.
void Modell::pfeil(Taste t) {
    if (t == Taste::links || t == Taste::hoch) {
        fokusWeiter(false);
    } else if (t == Taste::rechts || t == Taste::runter) {
        fokusWeiter(true);
    }
}

void Modell::fokusWeiter(bool vor) {
    const auto i = static_cast<int>(fokus_);
    const int n = static_cast<int>(fokuskette.size());
    fokus_ = fokuskette[static_cast<std::size_t>((i + (vor ? 1 : n - 1)) % n)];
}

} // namespace folvarix::bildschirm

namespace folvarix::bildschirm {

const char* name(Fokus fokus) {
    static const char* const namen[] = {"Memo2", "CB8", "CB9", "r4", "r5", "D3"};
    return namen[static_cast<int>(fokus)];
}

const char* name(Taste taste) {
    static const char* const namen[] = {
        "Tab",  "Escape", "Return",  "keypad Enter", "Space",     "Up",     "Down", "Left", "Right",
        "Home", "End",    "Page Up", "Page Down",    "Backspace", "Delete", "7",    "x",    "v"};
    return namen[static_cast<int>(taste)];
}

std::string modifikatorname(unsigned modifikatoren) {
    std::string text;
    if (modifikatoren & shift) {
        text += "Shift+";
    }
    if (modifikatoren & strg) {
        text += "Ctrl+";
    }
    if (modifikatoren & alt) {
        text += "Alt+";
    }
    return text;
}

} // namespace folvarix::bildschirm
