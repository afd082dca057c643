// The program and its model, side by side.
#include "pruefstand.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <thread>

namespace folvarix::bildschirm {

namespace {

std::vector<std::string> programmumgebung() {
    // The clock stands still for the program alone; its timers run on the monotonic clock,
    // which keeps going.
    return {"LD_PRELOAD=" FOLVARIX_FAKETIME, "FAKETIME=2026-01-01 00:00:00",
            "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC"};
}

// The X key symbol of a model key.
XKeySym tastensymbol(Taste taste) {
    switch (taste) {
    case Taste::tab:
        return XK_Tab; // with Shift held the server turns it into a back-tab
    case Taste::escape:
        return XK_Escape;
    case Taste::enter:
        return XK_Return;
    case Taste::kpEnter:
        return XK_KP_Enter;
    case Taste::leer:
        return XK_space;
    case Taste::hoch:
        return XK_Up;
    case Taste::runter:
        return XK_Down;
    case Taste::links:
        return XK_Left;
    case Taste::rechts:
        return XK_Right;
    case Taste::anfang:
        return XK_Home;
    case Taste::ende:
        return XK_End;
    case Taste::bildHoch:
        return XK_Prior;
    case Taste::bildRunter:
        return XK_Next;
    case Taste::rueck:
        return XK_BackSpace;
    case Taste::entf:
        return XK_Delete;
    case Taste::ziffer:
        return XK_7;
    case Taste::buchstabe:
        return XK_x;
    case Taste::einfuegen:
        return XK_v;
    }
    return XK_space;
}

} // namespace

namespace {
Anzeigeserver* gemeinsamerServer = nullptr;
}

Anzeigeserver& testserver() {
    return *gemeinsamerServer;
}

void testserverSetzen(Anzeigeserver& server) {
    gemeinsamerServer = &server;
}

Pruefstand::Pruefstand(const Anzeigeserver& server) : server_(server) {
    neustart();
}

// The program under test; FOLVARIX_PROGRAMM names another build of it (a deliberately broken
// one, say, to see that the tests catch its fault).
// Under Wine it is the Windows program of this build's tree (make windows puts it there).
std::string programmpfad() {
    const char* anderes = std::getenv("FOLVARIX_PROGRAMM");
    if (anderes != nullptr && *anderes != '\0') {
        return anderes;
    }
    return testserver().art() == "wein" ? FOLVARIX_WINDOWS_PROGRAMM : FOLVARIX_PROGRAMM;
}

void Pruefstand::neustart() {
    programm_.reset();
    programm_ = std::make_unique<Programm>(server_, programmpfad(), programmumgebung());
    modell_ = std::make_unique<Modell>(stehendeUhr);
}

void Pruefstand::klick(int x, int y, int knopf, unsigned modifikatoren) {
    programm_->klick(x, y, knopf, modifikatoren);
    modell_->klick(x, y, knopf, modifikatoren);
}

void Pruefstand::zelle(int spalte, int zeile, int knopf) {
    const Punkt p = zellmitte(spalte, zeile, modell_->spiel().groesse());
    klick(p.x, p.y, knopf);
}

void Pruefstand::taste(Taste taste, unsigned modifikatoren) {
    programm_->taste(tastensymbol(taste), modifikatoren);
    modell_->taste(taste, modifikatoren);
}

bool Pruefstand::drehknopfHalten(Fokus feld, bool hoch) {
    const Rechteck r = feld == Fokus::r4 ? anordnung::r4 : anordnung::r5;
    const Rechteck k = hoch ? anordnung::hoch(r) : anordnung::runter(r);
    programm_->bewegen(k.mitteX(), k.mitteY());
    programm_->knopfDruecken(1);
    modell_->drehknopfHalten(feld, hoch);
    const Anzeige soll = modell_->anzeige();
    // Where the values cannot be read (Windows' spin edits), Spielfeld's shows in the board.
    const unsigned teil =
        (server_.vergleichbar() & massstabsteile() & drehfelder) != 0 ? drehfelder : brett;
    const bool amEnde = warteBis(
        [&] { return abweichungen(programm_->bild(), soll, teil).empty(); }, langeGeduld, 10ms);
    programm_->knopfLoslassen(1);
    return amEnde;
}

std::optional<std::size_t> Pruefstand::imZugAnhalten(const Bild& vorher) {
    if (!warteBis([&] { return !(brettflaeche() == vorher); }, langeGeduld, 1ms)) {
        return std::nullopt;
    }
    programm_->anhalten();
    const Bild jetzt = programm_->bild();
    const std::vector<Anzeige>& bilder = modell_->bilder();
    for (std::size_t i = 0; i < bilder.size(); ++i) {
        if (abweichungen(jetzt, bilder[i], brett | anzeiger).empty()) {
            return i;
        }
    }
    return bilder.size();
}

Bild Pruefstand::brettflaeche() {
    const Fenster& f = programm_->hauptfenster();
    const Rechteck b = px(anordnung::PB1);
    return programm_->bildschirm(f.x + b.x, f.y + programm_->menuehoehe() + b.y, b.breite, b.hoehe);
}

std::vector<std::string> Pruefstand::abwarten(unsigned teile, Dauer geduld) {
    std::this_thread::sleep_for(takt * modell_->animierteBilder());
    const Anzeige soll = modell_->anzeige();
    const auto ende = std::chrono::steady_clock::now() + geduld;
    std::vector<std::string> unterschiede;
    teile &= server_.vergleichbar() & massstabsteile();
    for (;;) {
        programm_->abgleichen();
        unterschiede = abweichungen(programm_->bild(), soll, teile);
        if (unterschiede.empty()) {
            // Right now; and still a while later, once whatever was under way has arrived.
            std::this_thread::sleep_for(40ms);
            programm_->abgleichen();
            unterschiede = abweichungen(programm_->bild(), soll, teile);
            if (unterschiede.empty()) {
                return unterschiede;
            }
        }
        if (std::chrono::steady_clock::now() > ende) {
            return unterschiede;
        }
        std::this_thread::sleep_for(15ms);
    }
}

std::vector<std::string> Pruefstand::meldungenBeantworten(int art, Dauer geduld) {
    std::vector<std::string> fehler;
    const Fenster& haupt = programm_->hauptfenster();
    for (const std::string& text : modell_->meldungen()) {
        const auto boxen = programm_->warteAufNebenfenster(1, geduld);
        if (!boxen) {
            fehler.push_back("no message box for \"" + text + "\"");
            return fehler;
        }
        const Fenster box = boxen->front();
        if (box.titel != "Folvarix") {
            fehler.push_back("the message box is titled \"" + box.titel + "\"");
        }
        if (box.vorgesetzt && *box.vorgesetzt != haupt.id) {
            fehler.push_back("the message box does not belong to the main window");
        }
        // In the middle of the screen, showing the text in the desktop's font.
        const auto [breite, hoehe] = programm_->bildschirmgroesse();
        const int dx = 2 * box.x + box.breite - breite, dy = 2 * box.y + box.hoehe - hoehe;
        if (std::abs(dx) > 2 || std::abs(dy) > 2) {
            fehler.push_back("the message box is " + std::to_string(dx / 2) + ", " +
                             std::to_string(dy / 2) + " px off the middle of the screen");
        }
        // Windows draws its box in a font of its own, which the model cannot render.
        const bool gezeigt = (server_.vergleichbar() & massstabsteile() & meldungstext) == 0 ||
                             warteBis(
                                 [&] {
                                     const Bild bild =
                                         programm_->bildschirm(box.x, box.y, box.breite, box.hoehe);
                                     return zeigtText(bild, {0, 0, box.breite, box.hoehe - px(36)},
                                                      text, Schrift::desktop);
                                 },
                                 geduld, 20ms);
        if (!gezeigt) {
            fehler.push_back("the message box does not show \"" + text + "\"");
        }
        if (art == 3) {
            programm_->schliessenAnfordern(box.id);
        } else {
            // A key goes to the window that holds the input focus: the box, once it has taken it.
            if (!programm_->warteAufFokus(box.id, geduld)) {
                fehler.push_back("the message box for \"" + text + "\" did not take the focus");
                return fehler;
            }
            const XKeySym tasten[] = {XK_Escape, XK_Return, XK_KP_Enter};
            programm_->taste(tasten[art]);
        }
        const bool zu = warteBis(
            [&] {
                const auto offen = programm_->nebenfenster();
                return offen.empty() || offen.front().id != box.id;
            },
            geduld, 10ms);
        if (!zu) {
            fehler.push_back("the message box for \"" + text + "\" did not close");
            return fehler;
        }
    }
    // The main window takes the focus back once the last box has closed; a key sent before that
    // would be lost.
    if (!modell_->meldungen().empty() && !modell_->beendet() &&
        !programm_->warteAufFokus(haupt.id, geduld)) {
        fehler.push_back("the main window did not take the focus back after the message boxes");
    }
    return fehler;
}

std::string zusammen(const std::vector<std::string>& abweichungen) {
    std::string text;
    const std::size_t hoechstens = 8;
    for (std::size_t i = 0; i < abweichungen.size() && i < hoechstens; ++i) {
        text += "\n  " + abweichungen[i];
    }
    if (abweichungen.size() > hoechstens) {
        text += "\n  and " + std::to_string(abweichungen.size() - hoechstens) + " more";
    }
    return text;
}

} // namespace folvarix::bildschirm
