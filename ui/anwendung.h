// The application object: an error that escapes an event handler is shown and play goes on.
#pragma once

#include <QApplication>
#include <QIcon>

namespace folvarix {

// The program icon: an orange three-dimensional star, from this library's resources.
QIcon programmsymbol();

class Anwendung : public QApplication {
public:
    // The layout is fixed in pixels: Qt's scaling for high-dpi screens is switched off before
    // the application object exists, which is the only time it can be.
    static void ohneSkalierung();

    Anwendung(int& argc, char** argv);
    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

} // namespace folvarix
