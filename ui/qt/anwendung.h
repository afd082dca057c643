// The application object: an error that escapes an event handler is shown and play goes on.
#pragma once

#include <QApplication>
#include <QIcon>

namespace folvarix {

// The program icon: an orange three-dimensional star, from this library's resources.
QIcon programmsymbol();

// Shows the exception being handled in the program's error box; call it only inside a catch block.
// Qt's event delivery does not unwind cleanly (it leaks and can leave its own state half changed),
// so the window's handlers catch what they throw and show it here instead of letting it pass.
void fehlerZeigen();
// The same once the current event is done, for places that must not open a box, such as a paint.
void fehlerSpaeterZeigen();

// Runs a handler of ours that Qt calls, showing whatever it throws.
template <class Handler> void abgesichert(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        fehlerZeigen();
    }
}

// The last net: an error that still escapes an event handler is shown and play goes on.
class Anwendung : public QApplication {
public:
    // The layout is fixed in pixels: Qt's scaling for high-dpi screens is switched off before
    // the application object exists, which is the only time it can be.
    static void ohneSkalierung();

    Anwendung(int& argc, char** argv);
    bool notify(QObject* empfaenger, QEvent* ereignis) override;

private:
    void deutschSprechen();
};

} // namespace folvarix
