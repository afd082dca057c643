// The deepest cascade through the page's host operations: a 15 x 15 board with every cell one ball
// short of spreading, a press on a corner, "Animation" ticked, so the move suspends at every
// animated step and whenever the page may handle input. It must end, and with the same board as
// the same move played straight through on the engine. A save stack too small for the suspended
// calls aborts the program instead.
#include "formular.h"
#include "vollesbrett.h"
#include "webfenster.h"
#include "wiedergabe.h"

#include <cstdio>

namespace {

using namespace folvarix;

// The window with its game open to the fixture.
class Pruefling : public Webfenster {
public:
    Spiel& aufbau() { return *spiel_; }
};

int unterschiede(const Spiel& a, const Spiel& b) {
    int n = 0;
    for (int spalte = 0; spalte <= groessteGroesse; ++spalte) {
        for (int zeile = 0; zeile <= groessteGroesse; ++zeile) {
            n += a.feld()[spalte][zeile] != b.feld()[spalte][zeile];
        }
    }
    return n + (a.spieler() != b.spieler()) + (a.zuege() != b.zuege());
}

} // namespace

int main() {
    Pruefling fenster;
    fenster.TrackBar4Change(groessteGroesse);
    vollesBrett(fenster.aufbau());

    ReplayHost host;
    Spiel erwartet(host);
    erwartet.groesseAendern(groessteGroesse, 1);
    vollesBrett(erwartet);
    erwartet.ziehen(1, 1);

    // The middle of the corner cell, in the picture's pixels.
    const Kasten ecke = fenster.brettlage().inneres(1, 1);
    fenster.PB1MouseDown(ecke.links + ecke.breite / 2, ecke.oben + ecke.hoehe / 2);

    const int falsch = unterschiede(fenster.spiel(), erwartet);
    std::printf("cells, player and move count differing from the engine's: %d\n", falsch);
    return falsch == 0 ? 0 : 1;
}
