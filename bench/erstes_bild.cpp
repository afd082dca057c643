// Linked into a program to end it at its first picture of the board: when the widget named "PB1"
// has finished its first paint, the monotonic clock goes to stdout as "first-paint-ns: N" and the
// event loop quits. The quit is queued, so that the picture still reaches the screen.
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <ctime>

namespace {

class ErstesBild : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override {
        if (ereignis->type() == QEvent::Paint && !gesehen_ && ziel->isWidgetType() &&
            ziel->objectName() == QLatin1String("PB1")) {
            gesehen_ = true;
            // Let the board area paint first, so the clock stops at a finished picture.
            QCoreApplication::sendEvent(ziel, ereignis);
            timespec jetzt{};
            clock_gettime(CLOCK_MONOTONIC, &jetzt);
            std::printf("first-paint-ns: %lld\n",
                        static_cast<long long>(jetzt.tv_sec) * 1'000'000'000LL + jetzt.tv_nsec);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return true; // painted above
        }
        return false;
    }

private:
    bool gesehen_ = false;
};

// Runs inside the application object's constructor, before main builds any window.
void beobachten() {
    qApp->installEventFilter(new ErstesBild(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(beobachten)
