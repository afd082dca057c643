#include "anwendung.h"

#include <QMessageBox>
#include <exception>

namespace folvarix {

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Folvarix"));
}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (const std::exception& fehler) {
        QMessageBox::critical(activeWindow(), QStringLiteral("Folvarix"),
                              QString::fromUtf8(fehler.what()));
    } catch (...) {
        QMessageBox::critical(activeWindow(), QStringLiteral("Folvarix"),
                              QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

} // namespace folvarix
