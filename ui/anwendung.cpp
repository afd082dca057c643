#include "anwendung.h"

#include <QMessageBox>
#include <exception>

// A static library registers its resources itself.
static void symbolRegistrieren() {
    Q_INIT_RESOURCE(folvarix);
}

namespace folvarix {

QIcon programmsymbol() {
    static const bool registriert = (symbolRegistrieren(), true);
    (void)registriert;
    return QIcon(QStringLiteral(":/folvarix.png"));
}

void Anwendung::ohneSkalierung() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Folvarix"));
    setWindowIcon(programmsymbol());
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
