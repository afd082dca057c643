// The game's window in a browser page: the page holds the controls (index.html, seite.js), this
// holds the game and provides the engine's host operations. A move runs inside the page's event
// loop through Asyncify: an animated step's pause, a message and, now and then, the processing of
// events give the page back to the browser, and the move goes on where it stood.
#pragma once

#include "brettbild.h"
#include "massstab.h"
#include "spielleitung.h"

namespace folvarix {

class Webfenster : public Spielleitung {
public:
    static constexpr int animationstakt = 40; // ms an animated step stays on the page

    // FormCreate: the start state, drawn.
    Webfenster();

    // A press on the board's picture at its pixel (x, y): a move, which may suspend the program.
    void PB1MouseDown(int x, int y);
    // A move on cell (spalte, zeile), from the page's grid over the board; once it is over, what it
    // did is told to the page's live region.
    void zelleDruecken(int spalte, int zeile);
    // The page's scale: the board drawn again at once, without a pause.
    void massstabSetzen(Massstab massstab);
    Massstab massstab() const { return massstab_; }
    Brettlage brettlage() const;
    const Spiel& spiel() const { return *spiel_; }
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
    // The picture and the score panel as the game stands.
    void malen();

    Massstab massstab_;
    int meldungen_ = 0;           // messages shown so far
    bool animiertesBild_ = false; // the picture being drawn is an animated step's
};

} // namespace folvarix
