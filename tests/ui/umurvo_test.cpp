// The main window on the offscreen platform: its start state, a move with the mouse, the spin
// edits, closing, the message boxes, and input that arrives while a move runs.
#include "anwendung.h"
#include "fenster.h"
#include "spinedit.h"
#include "umurvo.h"
#include "vollesbrett.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <qpa/qwindowsysteminterface.h>
#include <thread>
#include <utility>

using namespace folvarix;

namespace {

bool brettLeer(const Spiel& spiel) {
    return spiel.feld() == Feld{};
}

} // namespace

class UmurvoTest : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        Tnmurvo w;
        QCOMPARE(w.windowTitle(), QString("Folvarix"));
        QCOMPARE(QApplication::applicationName(), QString("Folvarix"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(w.windowFlags() & Qt::WindowSystemMenuHint);
        QCOMPARE(w.windowIcon().pixmap(64, 64).size(), QSize(64, 64)); // the star

        QCOMPARE(w.r4->minimum(), 5);
        QCOMPARE(w.r4->maximum(), 15);
        QCOMPARE(w.r4->value(), 15);
        QCOMPARE(w.r5->minimum(), 2);
        QCOMPARE(w.r5->maximum(), 6);
        QCOMPARE(w.r5->value(), 4);
        QVERIFY(!w.CB8->isChecked() && !w.CB8->isTristate());
        QVERIFY(!w.CB9->isChecked() && !w.CB9->isTristate());
        QCOMPARE(w.CB8->text(), QString("Animation"));
        QCOMPARE(w.CB9->text(), QString("Computergegner"));
        QCOMPARE(w.D3->text(), QString("Neues Spiel"));
        QCOMPARE(w.L1->text(), QString("Spielfeld"));
        QCOMPARE(w.L0->text(), QString("Spieler"));
        // Fonts keep their pixel heights at 96 dpi whatever the screen's dpi.
        QCOMPARE(w.font().pixelSize(), 11);     // MS Sans Serif 8 pt
        QCOMPARE(w.P5->font().pixelSize(), 12); // Verdana 9 pt
        QCOMPARE(w.Memo2->font().pixelSize(), 11);
        QCOMPARE(w.Panel16->text(), QString("  Spielstand"));
        QVERIFY(w.Panel16->font().bold());
        QCOMPARE(w.Panel16->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(w.Image2->pixmap().size(), QSize(21, 155));
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(w.balken(k)->minimum(), 0);
            QCOMPARE(w.balken(k)->maximum(), 100);
            QCOMPARE(w.balken(k)->value(), 0);
            QVERIFY(w.beschriftung(k)->text().isEmpty());
        }

        QVERIFY(w.Memo2->isReadOnly());
        QCOMPARE(w.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const QStringList zeilen = w.Memo2->toPlainText().split('\n');
        QCOMPARE(zeilen.size(), 13);
        QCOMPARE(zeilen.first(), QString("Abwechselnd ist auf ein "));
        QCOMPARE(zeilen[8], QString("aktuellen Spieler "));
        QCOMPARE(zeilen.last(), QString::fromUtf8("gegnerische zu löschen!"));

        QCOMPARE(w.MM1->actions().size(), 1);
        QCOMPARE(w.M11->text(), QString("Ende"));
        QVERIFY(w.M11->menu() == nullptr);
        QCOMPARE(w.M11->shortcut(), QKeySequence(Qt::Key_Escape));

        const Spiel& s = w.spiel();
        QCOMPARE(s.groesse(), 15);
        QCOMPARE(s.spielerzahl(), 4);
        QCOMPARE(s.spieler(), 1);
        QCOMPARE(s.zuege(), 0);
        QVERIFY(brettLeer(s));
    }

    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        const QList<std::pair<const char*, QRect>> tabelle = {
            {"murvo", {0, 0, 193, 673}},   {"D3", {32, 28, 121, 25}},
            {"r4", {96, 72, 49, 22}},      {"r5", {96, 100, 49, 22}},
            {"CB8", {16, 144, 97, 17}},    {"CB9", {16, 160, 130, 17}},
            {"Memo2", {8, 192, 177, 177}}, {"Panel15", {8, 384, 177, 185}},
            {"Panel16", {0, 0, 177, 17}},  {"Image2", {8, 24, 21, 155}},
            {"Pr1", {80, 32, 86, 12}},     {"Pr4", {80, 113, 86, 12}},
            {"Pr6", {80, 167, 86, 12}},    {"P7", {193, 0, 752, 673}},
            {"PB1", {0, 0, 752, 673}},
        };
        for (const auto& [name, rect] : tabelle) {
            QTest::newRow(name) << QString(name) << rect;
        }
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Tnmurvo w;
        zeigen(w);
        const std::map<QString, QWidget*> controls = {
            {"murvo", w.murvo},   {"D3", w.D3},           {"r4", w.r4},
            {"r5", w.r5},         {"CB8", w.CB8},         {"CB9", w.CB9},
            {"Memo2", w.Memo2},   {"Panel15", w.Panel15}, {"Panel16", w.Panel16},
            {"Image2", w.Image2}, {"Pr1", w.Pr1},         {"Pr4", w.Pr4},
            {"Pr6", w.Pr6},       {"P7", w.P7},           {"PB1", w.PB1},
        };
        QCOMPARE(controls.at(name)->geometry(), rect);
    }

    void scoreLabelsStandInTheirRows() {
        Tnmurvo w;
        zeigen(w);
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(w.beschriftung(k)->pos(), QPoint(40, 31 + 27 * (k - 1)));
            QTRY_COMPARE(w.beschriftung(k)->text(), QString("---")); // set with the first paint
        }
    }

    void windowHasAFixedSize() {
        Tnmurvo w;
        zeigen(w);
        // The client area lies right below the menu bar.
        QCOMPARE(w.P5->geometry(), QRect(0, w.MM1->height(), 945, 673));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        w.resize(1200, 900);
        QCoreApplication::processEvents();
        QCOMPARE(w.centralWidget()->size(), QSize(945, 673));
        QCOMPARE(w.size(), w.minimumSize());
    }

    void tabOrder() {
        Tnmurvo w;
        zeigen(w);
        QList<QWidget*> reihe;
        QWidget* x = w.Memo2;
        for (int i = 0; i < 6; ++i) {
            reihe.append(x);
            do {
                x = x->nextInFocusChain();
            } while (!(x->focusPolicy() & Qt::TabFocus) || !x->isVisible() || x->parent() == w.r4 ||
                     x->parent() == w.r5);
        }
        QCOMPARE(reihe, (QList<QWidget*>{w.Memo2, w.CB8, w.CB9, w.r4, w.r5, w.D3}));
        QCOMPARE(x, static_cast<QWidget*>(w.Memo2));
        for (QWidget* ohne : {static_cast<QWidget*>(w.PB1), static_cast<QWidget*>(w.Pr1),
                              static_cast<QWidget*>(w.L2), static_cast<QWidget*>(w.Image2)}) {
            QCOMPARE(ohne->focusPolicy(), Qt::NoFocus);
        }
    }

    // The worked first move: a press at (100, 60) gives cell (1, 1) a red ball.
    void firstMoveWithTheMouse() {
        Tnmurvo w;
        zeigen(w);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, QPoint(100, 60));
        const Spiel& s = w.spiel();
        QCOMPARE(s.feld(1, 1), 11);
        QCOMPARE(s.spieler(), 2);
        QCOMPARE(w.L2->text(), QString("1"));
        QCOMPARE(w.Pr1->value(), 100);
        for (int k = 2; k <= 6; ++k) {
            QCOMPARE(w.beschriftung(k)->text(), QString("---"));
            QCOMPARE(w.balken(k)->value(), 0);
        }
        const QImage bild = w.PB1->grab().toImage();
        QCOMPARE(bild.pixelColor(96, 56), QColor(255, 0, 0));    // the ball
        QCOMPARE(bild.pixelColor(78, 38), QColor(Qt::white));    // its square: not the mover's
        QCOMPARE(bild.pixelColor(168, 14), QColor(255, 0, 255)); // fuchsia: player 2 is next

        // Any button and any modifier keys press alike.
        QTest::mouseClick(w.PB1, Qt::RightButton, Qt::ControlModifier, zelle(2, 1));
        QTest::mouseClick(w.PB1, Qt::MiddleButton, Qt::ShiftModifier, zelle(3, 1));
        QCOMPARE(s.feld(2, 1), 21);
        QCOMPARE(s.feld(3, 1), 31);

        // Off the board, or another player's cell: nothing happens.
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, QPoint(700, 660));
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1));
        QCOMPARE(s.zuege(), 3);
        QCOMPARE(s.spieler(), 4);
    }

    void enterOrSpaceOnTheFocusedButtonStartsANewGame_data() {
        QTest::addColumn<int>("taste");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOrSpaceOnTheFocusedButtonStartsANewGame() {
        QFETCH(int, taste);
        Tnmurvo w;
        zeigen(w);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1));
        w.D3->setFocus();
        QTest::keyClick(w.D3, Qt::Key(taste));
        QVERIFY(brettLeer(w.spiel()));
    }

    void pressPositionsAreCutDownToTheirPixel() {
        Tnmurvo w;
        zeigen(w);
        // 115.6 lies in the last pixel column of cell 1 (76 to 115), not in cell 2.
        QMouseEvent druck(QEvent::MouseButtonPress, QPointF(115.6, 75.7),
                          w.PB1->mapToGlobal(QPointF(115.6, 75.7)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w.PB1, &druck);
        QCOMPARE(w.spiel().feld(1, 1), 11);
    }

    void barAboveHundredShowsFull() {
        Tnmurvo w;
        zeigen(w);
        w.spiel().setzeFeld(1, 1, 14);
        w.zeichnen();
        QCOMPARE(w.L2->text(), QString("4"));
        QCOMPARE(w.Pr1->value(), 100);
    }

    void newGameLeavesTheBarsUntilTheFirstBall() {
        Tnmurvo w;
        zeigen(w);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1));
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(5, 5));
        QCOMPARE(w.Pr1->value(), 50);
        QTest::mouseClick(w.D3, Qt::LeftButton);
        QVERIFY(brettLeer(w.spiel()));
        // The picture starts white at every redraw: no ball of the old game is left on it.
        const QImage bild = w.PB1->grab().toImage();
        QCOMPARE(bild.pixelColor(zelle(1, 1)), QColor(Qt::white));
        QCOMPARE(bild.pixelColor(zelle(5, 5)), QColor(Qt::white));
        QCOMPARE(w.L2->text(), QString("---"));
        QCOMPARE(w.Pr1->value(), 50);
        QCOMPARE(w.Pr2->value(), 50);
    }

    void spinEditsStepOnlyByButtonsAndArrowKeys_data() {
        QTest::addColumn<bool>("groesse"); // r4, else r5
        QTest::newRow("r4") << true;
        QTest::newRow("r5") << false;
    }
    void spinEditsStepOnlyByButtonsAndArrowKeys() {
        QFETCH(bool, groesse);
        Tnmurvo w;
        zeigen(w);
        SpinEdit* spin = groesse ? w.r4 : w.r5;
        const int start = spin->value();
        const auto wert = [&] { return groesse ? w.spiel().groesse() : w.spiel().spielerzahl(); };
        QSignalSpy aenderungen(spin, &QSpinBox::valueChanged);
        spin->setFocus();

        // Up steps by one, each step a new game, up to the maximum.
        while (spin->value() < spin->maximum()) {
            QTest::keyClick(spin, Qt::Key_Up);
        }
        const int hoch = spin->maximum() - start;
        QCOMPARE(aenderungen.count(), hoch);
        QCOMPARE(wert(), spin->maximum());

        // At the maximum the up key changes nothing and starts no game.
        w.spiel().setzeFeld(3, 3, 11);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->value(), spin->maximum());
        QCOMPARE(w.spiel().feld(3, 3), 11);

        // Typing, deleting, cutting, pasting, Enter, page keys and the wheel change nothing.
        QTest::keyClicks(spin, "7a");
        QTest::keyClick(spin, Qt::Key_Return);
        QTest::keyClick(spin, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText("3");
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_PageDown);
        QWheelEvent rad(QPointF(10, 10), spin->mapToGlobal(QPointF(10, 10)), QPoint(),
                        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &rad);
        QCOMPARE(spin->value(), spin->maximum());
        QCOMPARE(spin->text(), QString::number(spin->maximum()));
        QCOMPARE(aenderungen.count(), hoch);
        QCOMPARE(w.spiel().feld(3, 3), 11);

        // Down steps by one, with Ctrl held too, and starts a new game with the new value.
        QTest::keyClick(spin, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(wert(), spin->maximum() - 1);
        QVERIFY(brettLeer(w.spiel()));
        QCOMPARE(aenderungen.count(), hoch + 1);

        // Down to the minimum, where one more press changes nothing.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(spin, Qt::Key_Down);
        }
        QCOMPARE(spin->value(), spin->minimum());
        QCOMPARE(wert(), spin->minimum());
        QCOMPARE(aenderungen.count(), hoch + spin->maximum() - spin->minimum());
    }

    // A quick click on a spin button steps once, also when the program is too busy to take in the
    // release before the held button's repeat comes due: here the release waits in the window
    // system's queue while the repeat's first wait runs out.
    void aQuickClickStepsOnceWhenItsReleaseIsReadLate() {
        Tnmurvo w;
        zeigen(w);
        SpinEdit* spin = w.r4;
        QSignalSpy aenderungen(spin, &QSpinBox::valueChanged);
        // Press and release on the down button, through the window system as a mouse's come.
        const QPoint runter = spin->mapTo(&w, QPoint(spin->width() - 9, spin->height() * 3 / 4));
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            w.windowHandle(), runter, w.mapToGlobal(runter), Qt::LeftButton, Qt::LeftButton,
            QEvent::MouseButtonPress);
        QCOMPARE(spin->value(), 14);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            w.windowHandle(), runter, w.mapToGlobal(runter), Qt::NoButton, Qt::LeftButton,
            QEvent::MouseButtonRelease);
        const int wartezeit =
            spin->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, spin);
        std::this_thread::sleep_for(std::chrono::milliseconds(wartezeit + 200)); // busy
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        QCOMPARE(spin->value(), 14);
        QCOMPARE(w.spiel().groesse(), 14);
        QCOMPARE(aenderungen.count(), 1);
    }

    void escapeClosesFromAnyControlAndEndeToo_data() {
        QTest::addColumn<int>("fokus");
        for (int i = 0; i < 6; ++i) {
            QTest::addRow("focus %d", i) << i;
        }
        QTest::newRow("menu item") << -1;
    }
    void escapeClosesFromAnyControlAndEndeToo() {
        QFETCH(int, fokus);
        Tnmurvo w;
        zeigen(w);
        if (fokus < 0) {
            w.M11->trigger();
        } else {
            QWidget* controls[] = {w.Memo2, w.CB8, w.CB9, w.r4, w.r5, w.D3};
            controls[fokus]->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QVERIFY(!w.isVisible()); // closing the last window ends the event loop
    }

    void messagesAreModalBoxesWithOneOkButton() {
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen;
        w.CB9->setChecked(true);
        // Player 1's first ball, counted as a late move, leaves it the last one standing.
        w.spiel().setzeZuege(10);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(4, 4));
        QVERIFY(meldungen.gesehen.size() >= 1);
        const auto& box = meldungen.gesehen.first();
        QCOMPARE(box.titel, QString("Folvarix"));
        QCOMPARE(box.text, QString("Spieler 1 gewinnt! Neustart mittels Schalter"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.knoepfe, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(box.okIstVorgabe);
        QVERIFY(box.okIstEscape);
        QVERIFY(w.isVisible()); // Escape closed the box only
        QVERIFY(!w.zugLaeuft());
    }

    // What is asked for during a move happens after it, a close before a new game whichever came
    // first; outside a move nothing is kept for later.
    void theMoveStateKeepsWhatComesAfterTheMove_data() {
        QTest::addColumn<bool>("imZug");
        QTest::addColumn<QList<int>>("verlangt");
        QTest::addColumn<int>("danach");
        using D = Zugablauf::Danach;
        const auto n = [](D d) { return static_cast<int>(d); };
        QTest::newRow("nothing") << true << QList<int>{} << n(D::nichts);
        QTest::newRow("a new game") << true << QList<int>{n(D::neuesSpiel)} << n(D::neuesSpiel);
        QTest::newRow("new game, then close")
            << true << QList<int>{n(D::neuesSpiel), n(D::schliessen)} << n(D::schliessen);
        QTest::newRow("close, then new game")
            << true << QList<int>{n(D::schliessen), n(D::neuesSpiel)} << n(D::schliessen);
        QTest::newRow("no move") << false << QList<int>{n(D::schliessen)} << n(D::nichts);
    }
    void theMoveStateKeepsWhatComesAfterTheMove() {
        QFETCH(bool, imZug);
        QFETCH(QList<int>, verlangt);
        QFETCH(int, danach);
        Zugablauf ablauf;
        if (imZug) {
            ablauf.beginnen();
        }
        for (int was : verlangt) {
            ablauf.verwerfen(static_cast<Zugablauf::Danach>(was));
        }
        QCOMPARE(ablauf.verworfen(), imZug && !verlangt.isEmpty());
        QCOMPARE(static_cast<int>(ablauf.beenden()), danach);
        QVERIFY(!ablauf.laeuft());
        QCOMPARE(static_cast<int>(ablauf.beenden()), static_cast<int>(Zugablauf::Danach::nichts));
    }

    // A message that comes while another window is active (the game on a workspace out of sight,
    // say) waits until the game's window is active again, so that its box opens where the player
    // is; a close or a new game asked for meanwhile ends the wait and the move.
    void aMessageWaitsForTheWindowToBeActive_data() {
        QTest::addColumn<QString>("dann");
        QTest::addColumn<int>("boxen");
        QTest::addColumn<bool>("offen");
        QTest::newRow("the window activated") << "aktivieren" << 1 << true;
        QTest::newRow("the window closed") << "schliessen" << 0 << false;
        QTest::newRow("a new game") << "neu" << 0 << true;
    }
    void aMessageWaitsForTheWindowToBeActive() {
        QFETCH(QString, dann);
        QFETCH(int, boxen);
        QFETCH(bool, offen);
        Tnmurvo w;
        zeigen(w);
        QWidget anderes;
        anderes.show();
        anderes.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&anderes));
        QVERIFY(!w.isActiveWindow());

        // The move has no cascade and no animation: the only event loop it runs before its box
        // is the wait, so the first look inside the move sees whether the box waits.
        bool gewartet = false;
        QTimer blick;
        connect(&blick, &QTimer::timeout, &w, [&] {
            if (gewartet || !w.zugLaeuft() || QApplication::activeModalWidget() != nullptr) {
                return;
            }
            gewartet = true;
            if (dann == "aktivieren") {
                w.activateWindow();
            } else if (dann == "schliessen") {
                w.close();
            } else {
                QTest::mouseClick(w.D3, Qt::LeftButton);
            }
        });
        blick.start(5);
        Meldungen meldungen;
        bool erstNachDemWarten = true;
        meldungen.antwort = [&](QMessageBox* box) {
            erstNachDemWarten = gewartet && !anderes.isActiveWindow();
            QTest::keyClick(box, Qt::Key_Escape);
        };
        // Player 1's first ball, counted as a late move, leaves it the last one standing.
        w.spiel().setzeZuege(10);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(4, 4));

        QVERIFY(gewartet);
        QCOMPARE(meldungen.gesehen.size(), boxen);
        QVERIFY(erstNachDemWarten);
        QVERIFY(!w.zugLaeuft());
        QCOMPARE(w.isVisible(), offen);
        if (dann == "neu") {
            QCOMPARE(w.spiel().zuege(), 0);
        }
    }

    void defeatMessageComesBeforeTheWin() {
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen;
        w.CB9->setChecked(true);
        w.r4->setValue(5);
        w.r5->setValue(2);
        // Player 2's corner is full; player 1's only cell is its neighbour.
        w.spiel().setzeFeld(1, 1, 21);
        w.spiel().setzeFeld(2, 1, 11);
        w.spiel().setzeZuege(10);
        // Player 1 adds to (2, 1); player 2's corner spreads onto it, and it spreads in turn.
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(2, 1, 5));
        QStringList texte;
        for (const auto& box : meldungen.gesehen) {
            texte << box.text;
        }
        QCOMPARE(texte, (QStringList{"Sie haben gegen den Computer verloren! Neustart mittels "
                                     "Schalter",
                                     "Spieler 2 gewinnt! Neustart mittels Schalter"}));
    }

    void anEscapingErrorIsShownAndPlayGoesOn() {
        Meldungen meldungen;
        struct Werfer : QObject {
            bool event(QEvent* e) override {
                if (e->type() == QEvent::User) {
                    throw std::runtime_error("Bild nicht erzeugt");
                }
                return QObject::event(e);
            }
        } werfer;
        QCoreApplication::postEvent(&werfer, new QEvent(QEvent::User));
        QTRY_COMPARE(meldungen.gesehen.size(), 1);
        QCOMPARE(meldungen.gesehen[0].titel, QString("Folvarix"));
        QCOMPARE(meldungen.gesehen[0].text, QString("Bild nicht erzeugt"));
        QCOMPARE(meldungen.gesehen[0].icon, QMessageBox::Critical);
        Tnmurvo w; // and the program goes on
        zeigen(w);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1));
        QCOMPARE(w.spiel().feld(1, 1), 11);
    }

    void anErrorInsideAMoveLeavesTheNextMoveOrdinary() {
        struct Werfend : Tnmurvo {
            bool werfen = true;
            void ereignisse() override {
                Tnmurvo::ereignisse(); // "Neues Spiel" is clicked in here, then the move fails
                if (std::exchange(werfen, false)) {
                    throw std::runtime_error("Fehler im Zug");
                }
            }
        } w;
        zeigen(w);
        Meldungen meldungen;
        w.r4->setValue(5);
        w.spiel().setzeFeld(1, 1, 12);
        QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.D3, Qt::LeftButton); });
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1, 5));
        QTRY_COMPARE(meldungen.gesehen.size(), 1);
        QCOMPARE(meldungen.gesehen[0].text, QString("Fehler im Zug"));
        QVERIFY(!w.zugLaeuft());

        // The failed move's request for a new game is dropped with it; the next move is drawn
        // and keeps its ball.
        QCOMPARE(w.spiel().feld(1, 1), 13);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(3, 3, 5));
        QCOMPARE(w.spiel().feld(3, 3), 11);
        QCOMPARE(w.L2->text(), QString("4"));
    }

    void aCloseDuringAFailedMoveStillCloses() {
        struct Werfend : Tnmurvo {
            void ereignisse() override {
                Tnmurvo::ereignisse(); // the close request arrives in here
                throw std::runtime_error("Fehler im Zug");
            }
        } w;
        zeigen(w);
        Meldungen meldungen;
        w.spiel().setzeFeld(1, 1, 12);
        QTimer::singleShot(0, &w, [&] { w.close(); });
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1));
        QTRY_COMPARE(meldungen.gesehen.size(), 1);
        QTRY_VERIFY(!w.isVisible());
    }

    void anErrorWhilePaintingIsShownAfterThePaint() {
        struct Werfend : Tnmurvo {
            bool werfen = false;
            void zeichnen() override {
                if (PB1->maler() != nullptr && std::exchange(werfen, false)) {
                    throw std::runtime_error("Bild nicht gemalt");
                }
                Tnmurvo::zeichnen();
            }
        } w;
        zeigen(w);
        Meldungen meldungen;
        w.werfen = true;
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1));
        // No box inside the paint: the move ends first, the error shows after it.
        QCOMPARE(w.spiel().feld(1, 1), 11);
        QVERIFY(meldungen.gesehen.isEmpty());
        QTRY_COMPARE(meldungen.gesehen.size(), 1);
        QCOMPARE(meldungen.gesehen[0].text, QString("Bild nicht gemalt"));
        QCOMPARE(meldungen.gesehen[0].icon, QMessageBox::Critical);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(3, 3));
        QCOMPARE(w.spiel().feld(3, 3), 21);
    }

    // ---- input while a move runs ------------------------------------------------------------

    void pressDuringAnAnimatedCascadeIsIgnored() {
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen; // the cascade wins the board
        langeKaskade(w, 5);
        bool imZug = false;
        QTimer::singleShot(0, &w, [&] {
            imZug = w.zugLaeuft();
            QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(3, 3, 5));
        });
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1, 5));
        QVERIFY(imZug);
        QCOMPARE(w.spiel().zuege(), 1);
        QVERIFY(!w.zugLaeuft());
    }

    void newGameDuringAnAnimatedCascadeWithTheComputerIsCleanAndSilent_data() {
        QTest::addColumn<int>("wie"); // 0 the button, 1 the size, 2 the player count
        QTest::newRow("Neues Spiel") << 0;
        QTest::newRow("board size") << 1;
        QTest::newRow("player count") << 2;
    }
    void newGameDuringAnAnimatedCascadeWithTheComputerIsCleanAndSilent() {
        QFETCH(int, wie);
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen;
        langeKaskade(w, 6);
        w.spiel().setzeZuege(20); // every evaluation could announce something
        w.CB9->setChecked(true);
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(w.zugLaeuft());
            if (wie == 0) {
                QTest::mouseClick(w.D3, Qt::LeftButton);
            } else if (wie == 1) {
                w.r4->stepDown();
            } else {
                w.r5->stepDown();
            }
        });
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1, 6));
        QVERIFY(!w.zugLaeuft());
        QVERIFY(brettLeer(w.spiel()));
        QCOMPARE(w.spiel().spieler(), 1);
        QCOMPARE(w.spiel().zuege(), 0);
        QCOMPARE(w.spiel().groesse(), wie == 1 ? 5 : 6);
        QCOMPARE(w.spiel().spielerzahl(), wie == 2 ? 3 : 4);
        QVERIFY(meldungen.gesehen.isEmpty());
        QCOMPARE(w.L2->text(), QString("---")); // the new game is on screen

        // The next move is an ordinary one again, animated with its pauses.
        w.CB9->setChecked(false);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(3, 3, w.spiel().groesse()));
        QCOMPARE(w.spiel().zuege(), 1);
    }

    void clearingAnimationMidCascadeFinishesAtOnce() {
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen; // the cascade wins the board
        langeKaskade(w, 5);
        // The first timer fires at the cascade's first event processing, the second in the
        // pause that follows its first animated redraw.
        QTimer::singleShot(0, &w,
                           [&] { QTimer::singleShot(0, &w, [&] { w.CB8->setChecked(false); }); });
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1, 5));
        QCOMPARE(w.spiel().zuege(), 1);
        QVERIFY(besitzer(w.spiel().feld(5, 5)) == 1);
    }

    void closeDuringACascadeEndsTheProgram() {
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen;
        langeKaskade(w, 5);
        w.spiel().setzeZuege(20);
        QTimer::singleShot(0, &w, [&] { w.close(); });
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1, 5));
        QVERIFY(!w.isVisible());
        QVERIFY(meldungen.gesehen.isEmpty());
    }

    void closeWhileAMessageIsOpenClosesTheBoxAndTheProgram() {
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen;
        meldungen.antwort = [&](QMessageBox*) { w.close(); };
        w.CB9->setChecked(true);
        w.spiel().setzeZuege(10);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(4, 4));
        QCOMPARE(meldungen.gesehen.size(), 1); // the computer's turns are unseen
        QVERIFY(!w.isVisible());
    }
};

int main(int argc, char** argv) {
    Anwendung anwendung(argc, argv);
    anwendung.setQuitOnLastWindowClosed(false);
    UmurvoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "umurvo_test.moc"
