// The game's window in a browser page: the page holds the controls (index.html, seite.js), this
// holds the game and provides the engine's host operations. A move runs inside the page's event
// loop through Asyncify: an animated step's pause, a message and, now and then, the processing of
// events give the page back to the browser, and the move goes on where it stood.
#pragma once

#include "brettbild.h"
#include "spielleitung.h"

namespace folvarix {

class Webfenster : public Spielleitung {
public:
    static constexpr int animationstakt = 40; // ms an animated step stays on the page

    // FormCreate: the start state, drawn.
    Webfenster();

    // A press on the board area at (x, y) of it: a move, which may suspend the program.
    void PB1MouseDown(int x, int y);
    // "Ende" or Escape: the page ends the game, once a running move is over.
    void S3Click();

    void zeichnen() override;
    void meldung(const std::string& text) override;
    void ereignisse() override;
    bool animation() override;
    bool computergegner() override;

protected:
    void zugVerwerfen(Zugablauf::Danach danach) override;
    Zugablauf::Danach zugBeenden() override;
    int spielfeldwert() const override;
    int spielerwert() const override;
    void schliessenNachDemZug() override;

private:
    Punktestand stand_;
    bool animiertesBild_ = false; // the picture being drawn is an animated step's
};

// The board area's box in the page's form: the board is centred in it.
Brettlage brettlage(int groesse);

} // namespace folvarix
