// A monkey at the real window: a seeded random walk of user actions of every kind, many of them
// arriving while a move runs, with the game's soundness checked after each one. Closed windows
// are checked and replaced by fresh ones. The walk ends by closing the window in the middle of an
// animated cascade while the application's event loop runs; the program must then end on its own
// with status 0.
//
// Each action is one queued call, delivered by whichever event loop runs next: the application's
// own, the event processing inside a cascade, the pause after an animated step, or a message box.
// What the monkey does depends only on its generator and the state it sees, never on the clock,
// so a seed replays its walk. While a move is animated, the next action is queued only when the
// board is redrawn, just before the pause that follows; the pause then delivers exactly that one
// action however long it lasts.
#include "anwendung.h"
#include "invariante.h"
#include "spinedit.h"
#include "umurvo.h"
#include "vollesbrett.h"
#include "zufall.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace folvarix;

namespace {

constexpr int aktionszahl = 10000; // actions before the closing act

std::uint32_t saatBestimmen() {
    if (const char* text = std::getenv("FOLVARIX_AFFE_SEED"); text != nullptr && *text != '\0') {
        char* ende = nullptr;
        const unsigned long long wert = std::strtoull(text, &ende, 10);
        if (*ende != '\0' || wert > 0xffffffffull) {
            std::fprintf(stderr, "FOLVARIX_AFFE_SEED must be a number from 0 to 4294967295\n");
            std::exit(2);
        }
        return static_cast<std::uint32_t>(wert);
    }
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch() /
                                      std::chrono::microseconds(1));
}

std::uint32_t saat = 0;

// What the watchdog reports when the walk stops moving.
std::atomic<int> fortschritt{0};
std::atomic<const char*> letzteArt{"start"};

// A hang is a failure too: when no action happens for a long time, say where the walk stood and
// end the process. It runs in a thread of its own and never touches the event loop.
class Wachhund {
public:
    explicit Wachhund(std::chrono::seconds geduld) : faden_([this, geduld] { wachen(geduld); }) {}
    ~Wachhund() {
        {
            std::lock_guard sperre(mutex_);
            ende_ = true;
        }
        signal_.notify_all();
        faden_.join();
    }

private:
    void wachen(std::chrono::seconds geduld) {
        std::unique_lock sperre(mutex_);
        int zuletzt = -1;
        while (!signal_.wait_for(sperre, geduld, [this] { return ende_; })) {
            const int jetzt = fortschritt.load();
            if (jetzt == zuletzt) {
                std::fprintf(stderr,
                             "affe: FAILED: no progress for %lld s after action #%d (%s)\n"
                             "affe: seed %u; replay with FOLVARIX_AFFE_SEED=%u\n",
                             static_cast<long long>(geduld.count()), jetzt, letzteArt.load(), saat,
                             saat);
                std::fflush(stderr);
                std::_Exit(3);
            }
            zuletzt = jetzt;
        }
    }

    std::mutex mutex_;
    std::condition_variable signal_;
    bool ende_ = false;
    std::thread faden_; // last: it starts once the members above exist
};

// ---- input as the window system delivers it -------------------------------------------------

// One mouse event to the widget under the pointer, spontaneous like real input, through the
// application's notify (which shows errors that escape a handler).
void maus(QWidget* ziel, QEvent::Type art, QPointF stelle, Qt::MouseButton knopf,
          Qt::MouseButtons gehalten, Qt::KeyboardModifiers tasten) {
    QMouseEvent e(art, stelle, ziel->mapTo(ziel->window(), stelle), ziel->mapToGlobal(stelle),
                  knopf, gehalten, tasten);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(ziel, &e);
}

// A click, or a double click, on the widget under the pointer; nachDruck runs after each press,
// which runs a whole move when it starts one. A window that closed meanwhile gets no more input.
void klicken(QWidget* ziel, QPointF stelle, Qt::MouseButton knopf = Qt::LeftButton,
             Qt::KeyboardModifiers tasten = {}, bool doppelt = false,
             const std::function<void()>& nachDruck = {}) {
    const QPointer<QWidget> z(ziel);
    const auto offen = [&] { return z && z->isVisible(); };
    const auto klick = [&](QEvent::Type druck) {
        maus(z, druck, stelle, knopf, knopf, tasten);
        if (nachDruck) {
            nachDruck();
        }
        if (offen()) {
            maus(z, QEvent::MouseButtonRelease, stelle, knopf, Qt::NoButton, tasten);
        }
    };
    klick(QEvent::MouseButtonPress);
    if (doppelt && offen()) {
        klick(QEvent::MouseButtonDblClick);
    }
}

// A key pressed and released on the focus widget; shortcuts see the press first.
void taste(QWidget* ziel, Qt::Key code, Qt::KeyboardModifiers tasten = {},
           const QString& text = {}) {
    const QPointer<QWidget> z(ziel);
    if (!qt_sendShortcutOverrideEvent(z, 0, code, tasten, text)) {
        QKeyEvent druck(QEvent::KeyPress, code, tasten, text);
        QSpontaneKeyEvent::setSpontaneous(&druck);
        qApp->notify(z, &druck);
    }
    if (z && z->isVisible()) {
        QKeyEvent los(QEvent::KeyRelease, code, tasten, text);
        QSpontaneKeyEvent::setSpontaneous(&los);
        qApp->notify(z, &los);
    }
}

QRect pfeil(QSpinBox* spin, QStyle::SubControl teil) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, teil, spin);
}

QPoint zellmitte(int spalte, int zeile, int groesse) {
    const Ursprung u = brettursprung(752, 673, groesse);
    return {u.links + zellabstand * (spalte - 1) + zellabstand / 2,
            u.oben + zellabstand * (zeile - 1) + zellabstand / 2};
}

// ---- the monkey -------------------------------------------------------------------------------

enum class Art {
    Zelle,
    Brettflaeche,
    Fenster,
    Doppelklick,
    NeuesSpiel,
    GroesseHoch,
    GroesseRunter,
    SpielerHoch,
    SpielerRunter,
    Animation,
    Computer,
    Taste,
    Escape,
    Ende,
    Schliessen,
    VollesBrett,
    BoxOk,
    BoxEnter,
    BoxEscape,
    BoxSchliessen,
    KaskadeSchliessen,
    SchliessenInKaskade,
    Finale,
    FinaleSchliessen,
    Anzahl
};

constexpr std::array<const char*, static_cast<int>(Art::Anzahl)> artnamen = {
    "press on a cell",
    "press in the board area",
    "press anywhere in the window",
    "double click on a cell",
    "Neues Spiel",
    "board size up",
    "board size down",
    "players up",
    "players down",
    "Animation",
    "Computergegner",
    "key on the focus",
    "Escape",
    "menu Ende",
    "close button",
    "full board",
    "box: OK",
    "box: Enter",
    "box: Escape",
    "box: close the window",
    "cascade to close in",
    "close in the cascade",
    "final cascade",
    "final close",
};

class Affe : public QObject {
public:
    explicit Affe(std::uint32_t saat) { zufall_.seed(saat); }

    void starten() {
        qApp->installEventFilter(this);
        neuesFenster();
        weiter();
    }

    // A message box opening inside a move needs an action to answer it, even while the next
    // action waits for a redraw.
    bool eventFilter(QObject* ziel, QEvent* ereignis) override {
        if (ereignis->type() == QEvent::Show && aufBildWarten_ &&
            qobject_cast<QMessageBox*>(ziel) != nullptr) {
            weiter();
        }
        return false;
    }

    // After the application's event loop has returned: the last window closed cleanly in the
    // middle of its cascade, and the walk did what it is for.
    void endePruefen() {
        kontext_ = "after the event loop returned";
        if (!schluss_) {
            fehlschlag("the event loop ended before the walk's closing act");
        }
        Tnmurvo& w = *fenster_;
        if (w.isVisible() || w.zugLaeuft()) {
            fehlschlag("the last window is still open or in its move");
        }
        spielPruefen();
        if (bilderBeimSchliessen_ < 1 || !animiertBeimSchliessen_) {
            fehlschlag("the last close did not come during the animated cascade");
        }
        for (QWidget* fenster : QApplication::topLevelWidgets()) {
            if (fenster->isVisible()) {
                fehlschlag(std::string("a window is still open: ") +
                           fenster->metaObject()->className());
            }
        }
        const std::pair<int, const char*> abdeckung[] = {
            {imZug_, "actions inside moves"},
            {inPause_, "actions right after an animated redraw"},
            {boxen_, "message boxes"},
            {neuesSpielImZug_, "new games asked for during a move"},
            {schliessenImZug_, "closes asked for during a move"},
            {schliessenAnimiert_, "closes during an animated cascade"},
            {schliessenMitBox_, "closes with a message box open"},
            {ueberGrenze_, "spin steps beyond a limit"},
            {fensterZahl_ - 1, "windows closed"},
        };
        for (const auto& [zahl, was] : abdeckung) {
            if (zahl < 1) {
                fehlschlag(std::string("the walk never reached: ") + was);
            }
        }

        fenster_.reset(); // the window is gone
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* fenster : QApplication::topLevelWidgets()) {
            if (qobject_cast<Tnmurvo*>(fenster) != nullptr) {
                fehlschlag("a main window outlived the walk");
            }
        }
        bericht();
    }

private:
    // ---- the walk's clock: exactly one action queued at any time ----

    void weiter() {
        if (ausstehend_ || schluss_) {
            return;
        }
        ausstehend_ = true;
        aufBildWarten_ = false;
        QMetaObject::invokeMethod(this, &Affe::schritt, Qt::QueuedConnection);
    }

    void schritt() {
        ausstehend_ = false;
        if (schluss_) {
            return;
        }
        const bool nachBild = std::exchange(nachBild_, false);
        ++nummer_;
        fortschritt = nummer_;
        stapel_.push_back({nummer_, "?"});
        Tnmurvo& w = *fenster_;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                fehlschlag(std::string("an unexpected modal window: ") +
                           modal->metaObject()->className());
            }
            weiterNachAktion();
            boxBeantworten(*box);
        } else if (w.zugLaeuft()) {
            ++imZug_;
            inPause_ += nachBild && w.CB8->isChecked() ? 1 : 0;
            if (schliessenNach_ > 0) {
                kaskadeSchliessenImZug();
            } else {
                imZugHandeln();
            }
            weiterNachAktion();
        } else {
            if (stapel_.size() > 1) {
                fehlschlag("an action arrived in an event loop outside any move");
            }
            if (finale_) {
                fehlschlag("the final move ended without the close");
            }
            weiter(); // queued first, so that a move started now delivers it
            if (nummer_ >= aktionszahl) {
                kaskadeSchliessen(true);
            } else if ((schliessenAnimiert_ == 0 && nummer_ >= aktionszahl / 2) || chance(1)) {
                kaskadeSchliessen(false); // at least once along the way
            } else {
                inRuheHandeln();
            }
        }
        pruefen();
        stapel_.pop_back();
        if (stapel_.empty()) {
            weiter(); // a move that was discarded redrew nothing, so nothing queued the next
        }
    }

    // Inside a move: while it is animated, the next action waits for the next redraw, which the
    // pause comes right after; otherwise the next event processing of the cascade takes it.
    void weiterNachAktion() {
        if (fenster_->zugLaeuft() && fenster_->CB8->isChecked()) {
            aufBildWarten_ = true;
        } else {
            weiter();
        }
    }

    void gemalt() {
        if (!fenster_->zugLaeuft()) {
            return;
        }
        ++bilderImZug_;
        laengsteKaskade_ = std::max(laengsteKaskade_, bilderImZug_);
        if (aufBildWarten_) {
            nachBild_ = true;
            weiter();
        }
    }

    // ---- choices ----

    int zufall(int n) {
        const int d = zufall_.unter(n);
        spur_ = (spur_ ^ static_cast<std::uint64_t>(d)) * 0x100000001b3ull;
        return d;
    }
    bool chance(int prozent) { return zufall(100) < prozent; }

    template <std::size_t N> Art wahl(const std::array<std::pair<Art, int>, N>& gewichte) {
        int summe = 0;
        for (const auto& [art, gewicht] : gewichte) {
            summe += gewicht;
        }
        int d = zufall(summe);
        for (const auto& [art, gewicht] : gewichte) {
            if (d < gewicht) {
                return art;
            }
            d -= gewicht;
        }
        return gewichte.back().first;
    }

    void art(Art a) {
        const char* name = artnamen[static_cast<int>(a)];
        stapel_.back().art = name;
        letzteArt = name;
        const bool imZug = fenster_->zugLaeuft();
        ++zaehler_[static_cast<int>(a)][imZug ? 1 : 0];
        spur_ = (spur_ ^ static_cast<std::uint64_t>(a)) * 0x100000001b3ull;
    }

    // ---- actions ----

    void inRuheHandeln() {
        Tnmurvo& w = *fenster_;
        const Art a = wahl(std::array<std::pair<Art, int>, 16>{{
            {Art::Zelle, 40},
            {Art::Brettflaeche, 5},
            {Art::Fenster, 6},
            {Art::Doppelklick, 3},
            {Art::NeuesSpiel, 3},
            {Art::GroesseHoch, 4},
            {Art::GroesseRunter, 4},
            {Art::SpielerHoch, 3},
            {Art::SpielerRunter, 3},
            {Art::Animation, 4},
            {Art::Computer, 4},
            {Art::Taste, 8},
            {Art::Escape, 1},
            {Art::Ende, 1},
            {Art::Schliessen, 1},
            {Art::VollesBrett, 3},
        }});
        if (a == Art::Zelle || a == Art::Doppelklick || a == Art::Brettflaeche) {
            // A press may start a move: the computer's draws follow the walk's seed, not the
            // clock the window seeded the game with, and the user's patience for this move is
            // decided now.
            w.spiel().zufall().seed(static_cast<std::uint32_t>(zufall(1 << 30)));
            geduldig_ = chance(60);
            bilderImZug_ = 0;
            gemeinsam(a);
            return;
        }
        if (a == Art::VollesBrett) {
            art(a);
            vollesBrett(w.spiel());
            if (chance(30)) {
                w.spiel().setzeZuege(w.spiel().spielerzahl() + 1 + zufall(20)); // judged late
            }
            w.setzeTakt(zufall(3));
            ecke_ = true;
            return;
        }
        gemeinsam(a);
    }

    void imZugHandeln() {
        if (geduldig_) {
            // A patient user clicks on the board and plays with the check boxes while the
            // cascade runs, and lets it finish.
            gemeinsam(wahl(std::array<std::pair<Art, int>, 5>{{
                {Art::Zelle, 60},
                {Art::Brettflaeche, 10},
                {Art::Doppelklick, 5},
                {Art::Animation, 5},
                {Art::Computer, 5},
            }}));
            return;
        }
        gemeinsam(wahl(std::array<std::pair<Art, int>, 15>{{
            {Art::Zelle, 25},
            {Art::Brettflaeche, 5},
            {Art::Fenster, 8},
            {Art::Doppelklick, 3},
            {Art::NeuesSpiel, 4},
            {Art::GroesseHoch, 3},
            {Art::GroesseRunter, 3},
            {Art::SpielerHoch, 2},
            {Art::SpielerRunter, 2},
            {Art::Animation, 8},
            {Art::Computer, 6},
            {Art::Taste, 10},
            {Art::Escape, 3},
            {Art::Ende, 2},
            {Art::Schliessen, 4},
        }}));
    }

    // After a press at rest on the board: it ran the whole move before it returned, and a new
    // game asked for during the move started afresh once the move was over.
    void nachZugPruefen() {
        Tnmurvo& w = *fenster_;
        ++zugEnden_;
        if (w.zugLaeuft()) {
            fehlschlag("the move outlived the press that started it");
        }
        if (w.isVisible() && neuesSpielVerlangt_ && !schliessenVerlangt_) {
            if (w.spiel().feld() != Feld{} || w.spiel().zuege() != 0 || w.spiel().spieler() != 1) {
                fehlschlag("a new game asked for during the move did not start afresh");
            }
        }
        neuesSpielVerlangt_ = false;
    }

    // The actions a user can take whether or not a move runs.
    void gemeinsam(Art a) {
        Tnmurvo& w = *fenster_;
        art(a);
        const int n = w.spiel().groesse();
        // Any press at rest may start a move.
        std::function<void()> nachDruck;
        if (!w.zugLaeuft()) {
            nachDruck = [this] { nachZugPruefen(); };
        }
        switch (a) {
        case Art::Zelle:
        case Art::Doppelklick: {
            const auto [spalte, zeile] = zelleWaehlen();
            const Qt::MouseButton k = knopf();
            klicken(w.PB1, zellmitte(spalte, zeile, n), k, modifikatoren(), a == Art::Doppelklick,
                    nachDruck);
            break;
        }
        case Art::Brettflaeche: {
            const QPointF p{zufall(w.PB1->width() * 4) / 4.0, zufall(w.PB1->height() * 4) / 4.0};
            const Qt::MouseButton k = knopf();
            klicken(w.PB1, p, k, modifikatoren(), false, nachDruck);
            break;
        }
        case Art::Fenster: {
            const QPoint p{zufall(w.width()), zufall(w.height())};
            QWidget* ziel = w.childAt(p);
            if (ziel == nullptr) {
                ziel = &w;
            }
            const Qt::MouseButton k = knopf();
            klicken(ziel, ziel->mapFrom(&w, p), k, modifikatoren(), false, nachDruck);
            break;
        }
        case Art::NeuesSpiel:
            klicken(w.D3, w.D3->rect().center());
            break;
        case Art::GroesseHoch:
        case Art::GroesseRunter:
            spinStufen(w.r4, a == Art::GroesseHoch);
            break;
        case Art::SpielerHoch:
        case Art::SpielerRunter:
            spinStufen(w.r5, a == Art::SpielerHoch);
            break;
        case Art::Animation:
            klicken(w.CB8, w.CB8->rect().center());
            break;
        case Art::Computer:
            klicken(w.CB9, w.CB9->rect().center());
            break;
        case Art::Taste: {
            static const std::array<std::tuple<Qt::Key, Qt::KeyboardModifiers, const char*>, 16>
                tasten = {{
                    {Qt::Key_Tab, {}, "\t"},
                    {Qt::Key_Backtab, Qt::ShiftModifier, ""},
                    {Qt::Key_Space, {}, " "},
                    {Qt::Key_Return, {}, "\r"},
                    {Qt::Key_Up, {}, ""},
                    {Qt::Key_Down, {}, ""},
                    {Qt::Key_Left, {}, ""},
                    {Qt::Key_Right, {}, ""},
                    {Qt::Key_PageUp, {}, ""},
                    {Qt::Key_PageDown, {}, ""},
                    {Qt::Key_Home, {}, ""},
                    {Qt::Key_End, {}, ""},
                    {Qt::Key_A, {}, "a"},
                    {Qt::Key_7, {}, "7"},
                    {Qt::Key_Backspace, {}, "\b"},
                    {Qt::Key_Delete, {}, ""},
                }};
            const auto& [code, mods, text] = tasten[zufall(int(tasten.size()))];
            taste(fokus(), code, mods, QString::fromLatin1(text));
            break;
        }
        case Art::Escape: {
            const bool aktiv = QApplication::activeWindow() == &w && !w.zugLaeuft();
            taste(fokus(), Qt::Key_Escape);
            if (aktiv && w.isVisible()) {
                fehlschlag("Escape did not close the active window");
            }
            break;
        }
        case Art::Ende:
            klicken(w.MM1, w.MM1->actionGeometry(w.M11).center());
            break;
        case Art::Schliessen:
            schliessen();
            break;
        default:
            fehlschlag("no such action");
        }
    }

    Spiel::Zelle zelleWaehlen() {
        const Spiel& s = fenster_->spiel();
        const int n = s.groesse();
        if (std::exchange(ecke_, false) && chance(70)) {
            const int ecke = zufall(4);
            return {ecke % 2 == 0 ? 1 : n, ecke < 2 ? 1 : n};
        }
        if (chance(70)) { // usually a cell the player to move may take
            std::vector<Spiel::Zelle> erlaubt;
            for (int spalte = 1; spalte <= n; ++spalte) {
                for (int zeile = 1; zeile <= n; ++zeile) {
                    const Zellcode c = s.feld(spalte, zeile);
                    if (c == 0 || besitzer(c) == s.spieler()) {
                        erlaubt.push_back({spalte, zeile});
                    }
                }
            }
            if (!erlaubt.empty()) {
                return erlaubt[zufall(int(erlaubt.size()))];
            }
        }
        return {1 + zufall(n), 1 + zufall(n)};
    }

    Qt::MouseButton knopf() {
        const int d = zufall(20);
        return d < 14 ? Qt::LeftButton : d < 17 ? Qt::RightButton : Qt::MiddleButton;
    }

    Qt::KeyboardModifiers modifikatoren() {
        static const std::array<Qt::KeyboardModifiers, 4> alle = {
            Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier};
        return chance(80) ? Qt::NoModifier : alle[1 + zufall(3)];
    }

    // One step, or now and then a run of them in the same direction, up to the limit and past
    // it; by the arrow buttons or by the arrow keys once a click on the text gave the focus.
    void spinStufen(QSpinBox* spin, bool hoch) {
        const int stufen = chance(25) ? 2 + zufall(12) : 1;
        const bool tastatur = chance(40);
        if (tastatur) {
            QLineEdit* text = spin->findChild<QLineEdit*>();
            klicken(text, text->rect().center());
        }
        for (int i = 0; i < stufen && fenster_->isVisible(); ++i) {
            const int vorher = spin->value();
            if (tastatur && QApplication::focusWidget() == spin) {
                taste(spin, hoch ? Qt::Key_Up : Qt::Key_Down);
            } else {
                klicken(spin,
                        pfeil(spin, hoch ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown).center());
            }
            const int grenze = hoch ? spin->maximum() : spin->minimum();
            if (vorher == grenze) {
                ++ueberGrenze_;
                if (spin->value() != grenze) {
                    fehlschlag("a spin edit stepped past its limit");
                }
            } else if (spin->value() != vorher + (hoch ? 1 : -1)) {
                fehlschlag("a spin edit step did not change the value by one");
            }
        }
    }

    void schliessen() {
        Tnmurvo& w = *fenster_;
        const bool ruhe = !w.zugLaeuft();
        schliessenVerlangen();
        w.close();
        if (ruhe && w.isVisible()) {
            fehlschlag("a close at rest left the window open");
        }
    }

    void boxBeantworten(QMessageBox& box) {
        const QPointer<QMessageBox> b(&box);
        if (box.icon() == QMessageBox::Critical) {
            fehlschlag("an error reached the user: " + box.text().toStdString());
        }
        if (box.windowTitle() != QStringLiteral("Folvarix") ||
            box.standardButtons() != QMessageBox::Ok) {
            fehlschlag("a message box other than the game's: " + box.text().toStdString());
        }
        if (finale_) {
            fehlschlag("a message box opened before the final close");
        }
        if (letzteBox_ != &box) {
            letzteBox_ = &box;
            ++boxen_;
        }
        Art a = wahl(std::array<std::pair<Art, int>, 4>{{
            {Art::BoxOk, 30},
            {Art::BoxEnter, 25},
            {Art::BoxEscape, 25},
            {Art::BoxSchliessen, 20},
        }});
        if (schliessenMitBox_ == 0 && nummer_ >= aktionszahl / 2) {
            a = Art::BoxSchliessen; // at least once along the way
        }
        art(a);
        switch (a) {
        case Art::BoxOk:
            klicken(box.button(QMessageBox::Ok), box.button(QMessageBox::Ok)->rect().center());
            break;
        case Art::BoxEnter:
            taste(&box, Qt::Key_Return, {}, QStringLiteral("\r"));
            break;
        case Art::BoxEscape:
            taste(&box, Qt::Key_Escape);
            break;
        default:
            ++schliessenMitBox_;
            schliessen();
            break;
        }
        if (b && b->isVisible()) {
            fehlschlag("the message box stayed open");
        }
    }

    // A full board, animated, and a press on its corner; the window is closed after a few
    // redraws of the cascade by an action inside the move, which runs inside this call. The
    // closing act of the walk is one of these, with real pauses and the application set to quit
    // when its last window closes.
    void kaskadeSchliessen(bool letzte) {
        Tnmurvo& w = *fenster_;
        art(letzte ? Art::Finale : Art::KaskadeSchliessen);
        if (letzte) {
            finale_ = true;
            kontext_ = "the closing act";
        }
        vollesBrett(w.spiel());
        if (!w.CB8->isChecked()) {
            klicken(w.CB8, w.CB8->rect().center());
        }
        w.setzeTakt(letzte ? 1 + zufall(2) : zufall(3));
        schliessenNach_ = 2 + zufall(10);
        bilderImZug_ = 0;
        if (letzte) {
            QApplication::setQuitOnLastWindowClosed(true);
        }
        klicken(w.PB1, zellmitte(1, 1, w.spiel().groesse()), Qt::LeftButton, {}, false,
                [this] { nachZugPruefen(); });
        if (w.zugLaeuft() || w.isVisible()) {
            fehlschlag("the window did not close after the move");
        }
    }

    // Inside that move: presses, which it ignores, until the close.
    void kaskadeSchliessenImZug() {
        Tnmurvo& w = *fenster_;
        if (bilderImZug_ < schliessenNach_) {
            gemeinsam(Art::Zelle);
            return;
        }
        art(finale_ ? Art::FinaleSchliessen : Art::SchliessenInKaskade);
        schliessenNach_ = 0;
        if (finale_) {
            schluss_ = true; // nothing is queued after this
            bilderBeimSchliessen_ = bilderImZug_;
            animiertBeimSchliessen_ = w.CB8->isChecked();
        }
        const int wie = zufall(3);
        if (wie == 0 && QApplication::activeWindow() == &w) {
            taste(fokus(), Qt::Key_Escape);
        } else if (wie == 1) {
            klicken(w.MM1, w.MM1->actionGeometry(w.M11).center());
        } else {
            schliessen();
        }
        if (!schliessenVerlangt_) {
            fehlschlag("the close in the cascade was not taken");
        }
    }

    QWidget* fokus() const {
        QWidget* f = QApplication::focusWidget();
        return f != nullptr && f->window() == fenster_.get() ? f : fenster_.get();
    }

    // ---- windows ----

    void neuesFenster() {
        fenster_ = std::make_unique<Tnmurvo>();
        Tnmurvo& w = *fenster_;
        ++fensterZahl_;
        w.setzeTakt(zufall(3));
        schliessenVerlangt_ = false;
        neuesSpielVerlangt_ = false;
        connect(w.PB1, &Malflaeche::gemalt, this, &Affe::gemalt);
        connect(w.M11, &QAction::triggered, this, [this] { schliessenVerlangen(); });
        connect(w.D3, &QPushButton::clicked, this, [this] { neuesSpiel(); });
        connect(w.r4, &QSpinBox::valueChanged, this, [this] { neuesSpiel(); });
        connect(w.r5, &QSpinBox::valueChanged, this, [this] { neuesSpiel(); });
        // "Computergegner" itself is watched through the checks after every action.
        w.show();
        w.activateWindow();
    }

    void schliessenVerlangen() {
        schliessenVerlangt_ = true;
        if (fenster_->zugLaeuft()) {
            verworfenPruefen();
            ++schliessenImZug_;
            schliessenAnimiert_ += fenster_->CB8->isChecked() && bilderImZug_ > 0 ? 1 : 0;
        }
    }

    // A move that was asked to give way runs its rest at once, processing no more events: a call
    // queued now must not arrive while it still runs.
    void verworfenPruefen() {
        const QPointer<Tnmurvo> w(fenster_.get());
        const int zug = zugEnden_;
        QMetaObject::invokeMethod(
            this,
            [this, w, zug] {
                if (w && w->zugLaeuft() && zugEnden_ == zug) {
                    fehlschlag("the move went on processing events after it was discarded");
                }
            },
            Qt::QueuedConnection);
    }

    // Connected after the window's own handlers, so the game has reacted already.
    void neuesSpiel() {
        Tnmurvo& w = *fenster_;
        if (w.zugLaeuft()) {
            verworfenPruefen();
            neuesSpielVerlangt_ = true;
            ++neuesSpielImZug_;
            return;
        }
        if (w.spiel().feld() != Feld{} || w.spiel().zuege() != 0 || w.spiel().spieler() != 1) {
            fehlschlag("a new game at rest did not start afresh");
        }
    }

    // A closed window: it closed when asked, outside any move, with a sound game and no box left;
    // a fresh one takes its place.
    void geschlossenPruefen() {
        Tnmurvo& w = *fenster_;
        if (!schliessenVerlangt_) {
            fehlschlag("the window closed without being asked to");
        }
        if (w.zugLaeuft()) {
            fehlschlag("the window closed while its move ran");
        }
        for (QWidget* fenster : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(fenster) != nullptr && fenster->isVisible()) {
                fehlschlag("a message box outlived its window");
            }
        }
        fenster_.release()->deleteLater();
        neuesFenster();
    }

    // ---- checks ----

    void spielPruefen() {
        if (const std::string fehler = zustandsfehler(fenster_->spiel()); !fehler.empty()) {
            fehlschlag("unsound game: " + fehler);
        }
    }

    void pruefen() {
        Tnmurvo& w = *fenster_;
        spielPruefen();
        if (schluss_) {
            return;
        }
        if (w.zugLaeuft() && !w.isVisible()) {
            fehlschlag("the window closed while its move ran");
        }
        const bool ruhe = !w.zugLaeuft() && stapel_.size() == 1;
        if (!ruhe) {
            return;
        }
        if (!w.isVisible()) {
            geschlossenPruefen();
            return;
        }
        if (schliessenVerlangt_) {
            fehlschlag("a close that was asked for did not happen");
        }
        if (QApplication::activeModalWidget() != nullptr) {
            fehlschlag("a modal window is open while no move runs");
        }
        const Spiel& s = w.spiel();
        if (s.groesse() != w.r4->value() || s.spielerzahl() != w.r5->value()) {
            fehlschlag("the game is " + std::to_string(s.groesse()) + " x " +
                       std::to_string(s.groesse()) + " for " + std::to_string(s.spielerzahl()) +
                       " players, the spin edits show " + std::to_string(w.r4->value()) + " and " +
                       std::to_string(w.r5->value()));
        }
        if (s.spieler() > s.spielerzahl()) {
            fehlschlag("player " + std::to_string(s.spieler()) + " is to move in a game of " +
                       std::to_string(s.spielerzahl()));
        }
        for (int spalte = 1; spalte <= s.groesse(); ++spalte) {
            for (int zeile = 1; zeile <= s.groesse(); ++zeile) {
                if (besitzer(s.feld(spalte, zeile)) > s.spielerzahl()) {
                    fehlschlag("cell " + std::to_string(spalte) + "," + std::to_string(zeile) +
                               " belongs to a player the game does not have");
                }
            }
        }
    }

    [[noreturn]] void fehlschlag(const std::string& was) {
        std::fprintf(stderr, "affe: FAILED");
        if (kontext_ != nullptr) {
            std::fprintf(stderr, " in %s", kontext_);
        }
        for (auto it = stapel_.rbegin(); it != stapel_.rend(); ++it) {
            std::fprintf(stderr, "%s action #%d (%s)", it == stapel_.rbegin() ? " at" : ", inside",
                         it->nummer, it->art);
        }
        std::fprintf(stderr, ": %s\naffe: seed %u; replay with FOLVARIX_AFFE_SEED=%u\n",
                     was.c_str(), saat, saat);
        std::fflush(stderr);
        std::_Exit(1);
    }

    void bericht() const {
        std::printf("affe: %d actions, %d windows, %d message boxes, %d actions inside moves (%d "
                    "right after an animated redraw)\n",
                    nummer_, fensterZahl_, boxen_, imZug_, inPause_);
        std::printf("affe: during moves: %d new games asked for, %d closes (%d animated), %d "
                    "closes with a box open; %d spin steps beyond a limit\n",
                    neuesSpielImZug_, schliessenImZug_, schliessenAnimiert_, schliessenMitBox_,
                    ueberGrenze_);
        std::printf("affe: the longest move redrew the board %d times\n", laengsteKaskade_);
        std::printf("affe: %-30s %8s %8s\n", "action", "at rest", "in move");
        for (int a = 0; a < static_cast<int>(Art::Anzahl); ++a) {
            std::printf("affe: %-30s %8d %8d\n", artnamen[a], zaehler_[a][0], zaehler_[a][1]);
        }
        std::printf("affe: walk digest %016llx\n", static_cast<unsigned long long>(spur_));
    }

    struct Laufend {
        int nummer;
        const char* art;
    };

    Zufall zufall_;
    std::unique_ptr<Tnmurvo> fenster_;
    std::vector<Laufend> stapel_; // the action running and those it runs inside
    const char* kontext_ = nullptr;
    QPointer<QMessageBox> letzteBox_;
    std::uint64_t spur_ = 0xcbf29ce484222325ull;

    bool ausstehend_ = false;    // an action is queued
    bool aufBildWarten_ = false; // the next action is queued at the next redraw
    bool nachBild_ = false;      // the queued action was queued by a redraw
    bool geduldig_ = false;
    bool ecke_ = false;
    bool schliessenVerlangt_ = false;
    bool neuesSpielVerlangt_ = false;
    bool finale_ = false;
    bool schluss_ = false;
    bool animiertBeimSchliessen_ = false;
    int schliessenNach_ = 0; // in this move, close after so many redraws
    int bilderImZug_ = 0;
    int bilderBeimSchliessen_ = 0;
    int laengsteKaskade_ = 0; // the most redraws of one move
    int zugEnden_ = 0;        // presses at rest that have returned

    int nummer_ = 0;
    int fensterZahl_ = 0;
    int boxen_ = 0;
    int imZug_ = 0;
    int inPause_ = 0;
    int neuesSpielImZug_ = 0;
    int schliessenImZug_ = 0;
    int schliessenAnimiert_ = 0;
    int schliessenMitBox_ = 0;
    int ueberGrenze_ = 0;
    std::array<std::array<int, 2>, static_cast<int>(Art::Anzahl)> zaehler_{};
};

} // namespace

int main(int argc, char** argv) {
    saat = saatBestimmen();
    std::printf("affe: seed %u; replay with FOLVARIX_AFFE_SEED=%u\n", saat, saat);
    std::fflush(stdout);

    Anwendung anwendung(argc, argv);
    anwendung.setQuitOnLastWindowClosed(false); // until the closing act
    const auto anfang = std::chrono::steady_clock::now();
    Wachhund wachhund(std::chrono::seconds(60));
    Affe affe(saat);
    affe.starten();
    const int status = anwendung.exec();
    if (status != 0) {
        std::fprintf(stderr, "affe: FAILED: the event loop returned %d\naffe: seed %u\n", status,
                     saat);
        return 1;
    }
    affe.endePruefen();
    std::printf("affe: done in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count());
    return 0;
}
