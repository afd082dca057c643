/*
 * Sets up the Qt application and turns exceptions into message boxes. One that escapes an event
 * handler is caught in notify(), and its text is shown at once. fehlerSpaeterZeigen() instead
 * leaves the box to the event loop.
 */
#include "anwendung.h"

#include <QMessageBox>
#include <exception>

// A static library registers its resources itself.
static void symbolRegistrieren() {
    // The macro must be used outside any namespace, hence a global function.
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
    // A Wayland compositor finds the menu entry, and with it the icon, by this name.
    setDesktopFileName(QStringLiteral(FOLVARIX_ID));
    setWindowIcon(programmsymbol());
}

namespace {

// Rethrows the current exception to learn its type, so it may only be called while one is being
// handled; otherwise throw ends the program.
QString fehlertext() {
    try {
        throw;
    } catch (const std::exception& fehler) {
        return QString::fromUtf8(fehler.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

void fehlerboxZeigen(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Folvarix"), text);
}

} // namespace

void fehlerZeigen() {
    fehlerboxZeigen(fehlertext());
}

void fehlerSpaeterZeigen() {
    // The text is taken now, inside the handler, because the exception is gone when the queued
    // call runs.
    QMetaObject::invokeMethod(
        qApp, [text = fehlertext()] { fehlerboxZeigen(text); }, Qt::QueuedConnection);
}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        fehlerZeigen();
    }
    return false;
}

} // namespace folvarix
