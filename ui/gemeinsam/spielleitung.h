// What every window does with the game between its controls and the engine: a new game from the
// button or a spin edit, and what was asked for during a move once the move is over. A window
// derives from it and says how it discards a running move, what its spin edits show and how it
// closes.
#pragma once

#include "host.h"
#include "spiel.h"
#include "zugablauf.h"

#include <optional>

namespace folvarix {

class Spielleitung : public Host {
public:
    // Handlers of the button "Neues Spiel" and of the spin edits r4 and r5.
    void Button3click();
    void TrackBar4Change(int wert);
    void TrackBar5Change(int wert);

protected:
    Spielleitung() = default;
    ~Spielleitung() override = default;
    Spielleitung(const Spielleitung&) = delete;
    Spielleitung& operator=(const Spielleitung&) = delete;

    // A new game or a close asked for during the move: the window ends whatever the move waits
    // for (an animated step's pause, an open message), so that the rest runs unseen at once.
    virtual void zugVerwerfen(Zugablauf::Danach danach) = 0;
    // The move is over (or broke off): back to rest, returning what was asked for during it.
    virtual Zugablauf::Danach zugBeenden() { return ablauf_.beenden(); }
    // The values the spin edits show now.
    virtual int spielfeldwert() const = 0;
    virtual int spielerwert() const = 0;
    // Closes the window once the move that was asked to close is over.
    virtual void schliessenNachDemZug() = 0;

    // A new game asked for while a move runs waits for the move's end (true); then nachDemZug
    // starts it.
    bool neuesSpielAufschieben();
    // What was asked for during the move happens now: a close, or a new game with the values the
    // spin edits show at this moment.
    void nachDemZug();

    std::optional<Spiel> spiel_;
    // Whether a move runs (ziehen has not returned; window events arrive inside it), whether it
    // is being discarded, and what comes after it.
    Zugablauf ablauf_;
};

} // namespace folvarix
