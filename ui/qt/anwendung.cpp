#include "anwendung.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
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
    // A Wayland compositor finds the menu entry, and with it the icon, by this name.
    setDesktopFileName(QStringLiteral(FOLVARIX_ID));
    setWindowIcon(programmsymbol());
    deutschSprechen();
}

// The window is German, and so are the toolkit's own texts in it (the rules text's menu, the
// error box's button), whatever language the desktop speaks. Qt's translation comes with Qt's
// translations package, which the game's package depends on; without it they stay English.
void Anwendung::deutschSprechen() {
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QLocale::setDefault(deutsch);
    auto* qt = new QTranslator(this);
    if (qt->load(deutsch, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qt);
    } else {
        delete qt;
    }
}

namespace {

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
