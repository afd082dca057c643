// The deepest cascade in the window, animated with real pauses, while the user clicks and types
// all through it: the stack it takes stays far inside the process's stack limit.
#include "anwendung.h"
#include "fenster.h"
#include "umurvo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTest>
#include <algorithm>
#include <alloca.h>
#include <array>
#include <cstddef>
#include <set>
#include <sys/resource.h>

using namespace folvarix;

namespace {

// The frame of main: stack use counts from here.
const char* stapelAnfang = nullptr;

// The frame of whoever calls this, give or take this call's own frame; under AddressSanitizer
// locals may live on a heap-allocated fake stack, frames never do.
[[gnu::noinline]] const char* stapelzeiger() {
    return static_cast<const char*>(__builtin_frame_address(0));
}

// A stretch of unused stack below the caller, filled with a pattern so that afterwards the
// deepest byte anything wrote to can be found.
constexpr unsigned char muster = 0xA5;
struct Bemalt {
    const unsigned char* unten;
    std::size_t laenge;
};

[[gnu::noinline]] Bemalt stapelBemalen(std::size_t laenge) {
    auto* p = static_cast<volatile unsigned char*>(alloca(laenge));
    for (std::size_t i = 0; i < laenge; ++i) {
        p[i] = muster;
    }
    return {const_cast<const unsigned char*>(p), laenge};
}

// The lowest stack address written since stapelBemalen, or the bottom of the stretch when all of
// it was used. Reads below the stack pointer, which the address sanitizer must not watch.
[[gnu::noinline, gnu::no_sanitize_address]] const char* tiefsteSchrift(Bemalt b) {
    const volatile unsigned char* p = b.unten;
    std::size_t i = 0;
    while (i < b.laenge && p[i] == muster) {
        ++i;
    }
    return reinterpret_cast<const char*>(b.unten + i);
}

std::size_t stapelgrenze() {
    rlimit grenze{};
    if (getrlimit(RLIMIT_STACK, &grenze) != 0 || grenze.rlim_cur == RLIM_INFINITY) {
        return 8u << 20; // no limit: measure against the usual 8 MiB
    }
    return grenze.rlim_cur;
}

// The window with a hook in its event processing: every examination of the cascade that spreads
// calls ereignisse, and the user's clicks and keys are posted there so that they arrive at every
// depth of the cascade, the deepest included.
class Messfenster : public Tnmurvo {
public:
    std::set<const char*> tiefen; // the frames ereignisse was called from: one per depth
    int gepostet = 0;

    void ereignisse() override {
        tiefen.insert(stapelzeiger());
        benutzerEingabe();
        Tnmurvo::ereignisse();
    }

private:
    void benutzerEingabe() {
        const QPoint stelle = zelle(1 + gepostet % 15, 1 + gepostet / 15 % 15);
        const Qt::MouseButton knopf =
            std::array{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}[gepostet % 3];
        const auto maus = [&](QEvent::Type art, Qt::MouseButtons gedrueckt) {
            QCoreApplication::postEvent(PB1, new QMouseEvent(art, stelle, PB1->mapToGlobal(stelle),
                                                             knopf, gedrueckt, Qt::NoModifier));
        };
        maus(QEvent::MouseButtonPress, knopf);
        maus(QEvent::MouseButtonRelease, Qt::NoButton);
        if (gepostet % 4 == 0) {
            maus(QEvent::MouseButtonDblClick, knopf);
            maus(QEvent::MouseButtonRelease, Qt::NoButton);
        }
        // Keys that leave the cascade running: the rules text takes the arrows and letters.
        const auto [taste, text] =
            std::array<std::pair<int, const char*>, 4>{{{Qt::Key_Right, ""},
                                                        {Qt::Key_A, "a"},
                                                        {Qt::Key_End, ""},
                                                        {Qt::Key_Left, ""}}}[gepostet % 4];
        for (const QEvent::Type art : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QCoreApplication::postEvent(
                Memo2, new QKeyEvent(art, taste, Qt::NoModifier, QString::fromLatin1(text)));
        }
        ++gepostet;
    }
};

// Sees every event the application delivers while the move runs, and the deepest frame that
// delivered one.
class Beobachter : public QObject {
public:
    explicit Beobachter(Messfenster& w) : w_(w) {}

    const char* tiefsterRahmen = nullptr;
    const char* tiefsterDruck = nullptr; // the deepest frame a press on the board arrived in
    int druecke = 0;
    int tasten = 0;

    bool eventFilter(QObject* ziel, QEvent* ereignis) override {
        if (w_.zugLaeuft()) {
            const char* rahmen = stapelzeiger();
            tiefsterRahmen = tiefsterRahmen ? std::min(tiefsterRahmen, rahmen) : rahmen;
            if (ziel == w_.PB1 && ereignis->type() == QEvent::MouseButtonPress) {
                ++druecke;
                tiefsterDruck = tiefsterDruck ? std::min(tiefsterDruck, rahmen) : rahmen;
            }
            if (ziel == w_.Memo2 && ereignis->type() == QEvent::KeyPress) {
                ++tasten;
            }
        }
        return false;
    }

private:
    Messfenster& w_;
};

} // namespace

class KaskadeTest : public QObject {
    Q_OBJECT

private slots:
    void deepestAnimatedCascadeUnderInputStaysFarInsideTheStack() {
        Messfenster w;
        zeigen(w);
        Meldungen meldungen; // player 1 wins the board
        langeKaskade(w, 15);
        w.setzeTakt(1); // short, but every animated step runs its own pause loop
        Beobachter beobachter(w);
        qApp->installEventFilter(&beobachter);

        const std::size_t grenze = stapelgrenze();
        const Bemalt bemalt = stapelBemalen(grenze / 2);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1));
        const char* tiefste = tiefsteSchrift(bemalt);
        qApp->removeEventFilter(&beobachter);

        // The cascade ran to its end: one move, and the fallback gave player 1 every cell.
        QVERIFY(!w.zugLaeuft());
        QCOMPARE(w.spiel().zuege(), 1);
        for (int spalte = 1; spalte <= 15; ++spalte) {
            for (int zeile = 1; zeile <= 15; ++zeile) {
                QCOMPARE(besitzer(w.spiel().feld(spalte, zeile)), 1);
            }
        }
        // It went to the depth limit, processing events at every level; clicks and keys arrived
        // throughout, the deepest level included.
        QCOMPARE(int(w.tiefen.size()), tiefengrenze);
        QVERIFY(beobachter.druecke >= w.gepostet);
        QVERIFY(beobachter.tasten >= w.gepostet);
        QVERIFY(beobachter.tiefsterDruck < *w.tiefen.begin());

        QVERIFY2(tiefste > reinterpret_cast<const char*>(bemalt.unten),
                 "the cascade used all of the stack measured");
        const std::size_t gesehen = stapelAnfang - beobachter.tiefsterRahmen;
        const std::size_t benutzt = stapelAnfang - tiefste;
        qInfo("deepest stack use during the cascade: %zu KiB written, %zu KiB seen from event "
              "delivery, of a %zu KiB limit; %d examination levels, %d presses and %d keys "
              "during the move",
              benutzt / 1024, gesehen / 1024, grenze / 1024, int(w.tiefen.size()),
              beobachter.druecke, beobachter.tasten);
        QVERIFY(gesehen <= benutzt);
        QVERIFY2(benutzt < grenze / 4, "the deepest cascade takes a quarter of the stack or more");
    }
};

int main(int argc, char** argv) {
    stapelAnfang = stapelzeiger();
    Anwendung anwendung(argc, argv);
    anwendung.setQuitOnLastWindowClosed(false);
    KaskadeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kaskade_test.moc"
