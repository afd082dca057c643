// The five operations the engine needs from whoever runs it: the window, the replay tool, a test.
#pragma once

#include <string>

namespace folvarix {

class Host {
public:
    virtual ~Host() = default;

    // Render the whole view from the current state; it is on screen when the call returns.
    virtual void zeichnen() = 0;
    // Show a modal message; returns once the user has closed it.
    virtual void meldung(const std::string& text) = 0;
    // Process the window events pending right now, without waiting for new ones.
    virtual void ereignisse() = 0;
    // Present state of the "Animation" check box, asked afresh each time.
    virtual bool animation() = 0;
    // Present state of the "Computergegner" check box, asked afresh each time.
    virtual bool computergegner() = 0;
};

// Optional listener for the balls the computer places; the replay tool reports them.
class Zugbeobachter {
public:
    virtual ~Zugbeobachter() = default;
    virtual void computerSetzt(int spieler, int spalte, int zeile) = 0;
};

} // namespace folvarix
