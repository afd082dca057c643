// The application object: an error that escapes an event handler is shown and play goes on.
#pragma once

#include <QApplication>

namespace folvarix {

class Anwendung : public QApplication {
public:
    Anwendung(int& argc, char** argv);
    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

} // namespace folvarix
