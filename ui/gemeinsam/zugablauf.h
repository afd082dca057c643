// What the window is doing with a move. Window events (a press, a new game, a close) arrive while
// a move runs, because a move shows its animated steps and its message boxes inside the event
// loop; this says, at any moment, which of the few states the window is in.
#pragma once

namespace folvarix {

class Zugablauf {
public:
    enum class Phase {
        ruhe,      // no move runs
        laeuft,    // a move runs and is seen
        verworfen, // the running move is discarded: it finishes at once and unseen
    };
    // What happens once the move is over. A close outranks a new game.
    enum class Danach { nichts, neuesSpiel, schliessen };

    Phase phase() const { return phase_; }
    Danach danach() const { return danach_; }
    bool laeuft() const { return phase_ != Phase::ruhe; }
    bool verworfen() const { return phase_ == Phase::verworfen; }

    // A press starts a move.
    void beginnen() {
        phase_ = Phase::laeuft;
        danach_ = Danach::nichts;
    }
    // A new game or a close asked for during the move: the rest of it runs unseen, and that
    // happens after it. Outside a move there is nothing to discard.
    void verwerfen(Danach was) {
        if (phase_ == Phase::ruhe) {
            return;
        }
        phase_ = Phase::verworfen;
        if (was > danach_) {
            danach_ = was;
        }
    }
    // The move is over (or broke off): back to rest, returning what was asked for during it.
    Danach beenden() {
        const Danach was = danach_;
        phase_ = Phase::ruhe;
        danach_ = Danach::nichts;
        return was;
    }

private:
    Phase phase_ = Phase::ruhe;
    Danach danach_ = Danach::nichts;
};

} // namespace folvarix
