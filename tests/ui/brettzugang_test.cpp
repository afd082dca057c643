// The board area's accessible interface on the offscreen platform: the table and its cells' texts,
// and the cells' press action against the mouse's press. (No assistive technology listens here, so
// what it is told after a drawing is tested where one does: tests/atspi.)
#include "brettzugang.h"
#include "fenster.h"
#include "umurvo.h"

#include <QAccessible>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace folvarix;

namespace {

QAccessibleInterface* brett(Tnmurvo& w) {
    return QAccessible::queryAccessibleInterface(w.PB1);
}

// The cell (spalte, zeile) as assistive technology reaches it: row first.
QAccessibleInterface* zellzugang(Tnmurvo& w, int spalte, int zeile) {
    return brett(w)->tableInterface()->cellAt(zeile - 1, spalte - 1);
}

void setzenAusloesen(QAccessibleInterface* zelle) {
    zelle->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class BrettzugangTest : public QObject {
    Q_OBJECT

private slots:
    // The board is a table of groesse rows and columns, read row by row; every way to a cell
    // reaches the same one.
    void aTableOfTheBoardsCells() {
        Tnmurvo w;
        zeigen(w);
        QAccessibleInterface* b = brett(w);
        QVERIFY(b != nullptr && b->tableInterface() != nullptr);
        QCOMPARE(b->role(), QAccessible::Table);
        QCOMPARE(b->text(QAccessible::Name), QString("Spielbrett"));
        QCOMPARE(b->text(QAccessible::Description), QString("nächster Spieler: Spieler 1"));
        QVERIFY(!b->state().focusable);
        QCOMPARE(b->tableInterface()->rowCount(), 15);
        QCOMPARE(b->tableInterface()->columnCount(), 15);
        QCOMPARE(b->childCount(), 225);
        for (const auto& [spalte, zeile] : {std::pair{1, 1}, {3, 4}, {15, 1}, {1, 15}, {15, 15}}) {
            QAccessibleInterface* z = zellzugang(w, spalte, zeile);
            const int index = (zeile - 1) * 15 + spalte - 1;
            QCOMPARE(b->child(index), z);
            QCOMPARE(b->indexOfChild(z), index);
            QCOMPARE(z->parent(), b);
            QCOMPARE(z->role(), QAccessible::Cell);
            QCOMPARE(z->tableCellInterface()->columnIndex(), spalte - 1);
            QCOMPARE(z->tableCellInterface()->rowIndex(), zeile - 1);
            // Its square on the screen, and the point in its middle finds it again.
            const QPoint mitte = w.PB1->mapToGlobal(zelle(spalte, zeile));
            QVERIFY(z->rect().contains(mitte));
            QCOMPARE(z->rect().size(), QSize(41, 41));
            QCOMPARE(b->childAt(mitte.x(), mitte.y()), z);
        }
        QCOMPARE(b->tableInterface()->cellAt(15, 0), nullptr);
        QCOMPARE(b->child(225), nullptr);
        const QPoint daneben = w.PB1->mapToGlobal(QPoint(30, 600));
        QCOMPARE(b->childAt(daneben.x(), daneben.y()), nullptr);
    }

    void cellTexts_data() {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 1 << 1 << 0 << "Spalte 1, Zeile 1: leer";
        QTest::newRow("one ball") << 15 << 2 << 11 << "Spalte 15, Zeile 2: Spieler 1, 1 Kugel";
        QTest::newRow("two balls") << 3 << 4 << 22 << "Spalte 3, Zeile 4: Spieler 2, 2 Kugeln";
        QTest::newRow("six balls") << 4 << 3 << 46 << "Spalte 4, Zeile 3: Spieler 4, 6 Kugeln";
        QTest::newRow("nine balls") << 7 << 9 << 69 << "Spalte 7, Zeile 9: Spieler 6, 9 Kugeln";
        QTest::newRow("owner without balls") << 2 << 2 << 60 << "Spalte 2, Zeile 2: leer";
    }
    void cellTexts() {
        QFETCH(int, spalte);
        QFETCH(int, zeile);
        QFETCH(int, code);
        QFETCH(QString, text);
        Tnmurvo w;
        QAccessibleInterface* z = zellzugang(w, spalte, zeile);
        w.spiel().setzeFeld(spalte, zeile, code);
        QCOMPARE(z->text(QAccessible::Name), text);
        QCOMPARE(QString::fromStdString(zellentext(spalte, zeile, code)), text);
    }

    // What a screen reader hears after a move, told from the board before and after it: nothing
    // for a refused press; the cell, the other cells changed, the computer's moves, who dropped
    // out and who moves next; no next player once a message box has said how the game ended.
    void theReportOfAMove() {
        struct Fall {
            const char* was;
            std::vector<std::pair<std::pair<int, int>, int>> nachher; // cells after the move
            int zuege;                                                // moves made by it
            int ausgeschieden;                                        // a player who dropped out
            int spieler;                                              // who moves next
            bool gemeldet;
            const char* bericht;
        };
        const Fall faelle[] = {
            {"refused", {}, 0, 0, 1, false, ""},
            {"a ball",
             {{{3, 4}, 11}},
             1,
             0,
             2,
             false,
             "Spalte 3, Zeile 4: Spieler 1, 1 Kugel. nächster Spieler: Spieler 2"},
            {"a cascade",
             {{{1, 1}, 0}, {{2, 1}, 11}, {{1, 2}, 11}},
             1,
             0,
             3,
             false,
             "Spalte 1, Zeile 1: leer. 2 weitere Felder geändert. nächster Spieler: Spieler 3"},
            {"the computer's moves",
             {{{1, 1}, 12}, {{5, 5}, 41}},
             4,
             3,
             1,
             false,
             "Spalte 1, Zeile 1: Spieler 1, 2 Kugeln. Computergegner: 3 Züge. 1 weiteres Feld "
             "geändert. Spieler 3 ausgeschieden. nächster Spieler: Spieler 1"},
            {"a win in a box",
             {{{1, 1}, 0}, {{2, 1}, 11}, {{1, 2}, 11}},
             1,
             2,
             1,
             true,
             "Spalte 1, Zeile 1: leer. 2 weitere Felder geändert. Spieler 2 ausgeschieden"},
        };
        for (const Fall& fall : faelle) {
            Tnmurvo w;
            Spiel& spiel = w.spiel();
            spiel.setzeFeld(1, 1, 11);
            spiel.setzeFeld(1, 2, 21);
            spiel.setzeZuege(7);
            const Zugstand vorher = zugstand(spiel);
            for (const auto& [zelle, code] : fall.nachher) {
                spiel.setzeFeld(zelle.first, zelle.second, code);
            }
            spiel.setzeZuege(7 + fall.zuege);
            if (fall.ausgeschieden > 0) {
                spiel.setzeAktiv(fall.ausgeschieden, false);
            }
            spiel.setzeSpieler(fall.spieler);
            const auto [spalte, zeile] =
                fall.nachher.empty() ? std::pair{1, 1} : fall.nachher[0].first;
            QCOMPARE(zugbericht(vorher, spiel, spalte, zeile, fall.gemeldet),
                     std::string(fall.bericht));
        }
    }

    // A new size: the table follows; a cell the board no longer has is gone (once assistive
    // technology has been told of the new size), one it keeps reads the new game.
    void theTableFollowsTheBoardSize() {
        Tnmurvo w;
        zeigen(w);
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(3, 4));
        QAccessibleInterface* aussenZelle = zellzugang(w, 10, 10);
        const QAccessible::Id aussen = QAccessible::uniqueId(aussenZelle);
        QAccessibleInterface* innen = zellzugang(w, 3, 4);
        QCOMPARE(innen->text(QAccessible::Name), QString("Spalte 3, Zeile 4: Spieler 1, 1 Kugel"));
        w.r4->setValue(5);
        QAccessibleInterface* b = brett(w);
        QCOMPARE(b->tableInterface()->rowCount(), 5);
        QCOMPARE(b->childCount(), 25);
        QVERIFY(!aussenZelle->isValid());
        QCOMPARE(b->indexOfChild(aussenZelle), -1);
        QAccessibleTableModelChangeEvent neu(w.PB1, QAccessibleTableModelChangeEvent::ModelReset);
        b->tableInterface()->modelChange(&neu);
        QCOMPARE(QAccessible::accessibleInterface(aussen), nullptr);
        QCOMPARE(zellzugang(w, 3, 4), innen);
        QCOMPARE(innen->text(QAccessible::Name), QString("Spalte 3, Zeile 4: leer"));
        QCOMPARE(b->indexOfChild(innen), 3 * 5 + 2);
    }

    // The press action is a mouse press on the cell's centre: a twin window pressed with the mouse
    // ends in the same game, whether the press is taken or refused.
    void thePressActionIsTheMousesPress_data() {
        QTest::addColumn<int>("vorher"); // the cell's code before
        QTest::addColumn<int>("zuege");  // moves made after the press
        QTest::newRow("empty cell") << 0 << 1;
        QTest::newRow("own cell") << 12 << 1;
        QTest::newRow("another player's cell") << 21 << 0;
        QTest::newRow("full corner") << 11 << 1;
    }
    void thePressActionIsTheMousesPress() {
        QFETCH(int, vorher);
        QFETCH(int, zuege);
        for (const auto& [spalte, zeile] : {std::pair{1, 1}, {3, 4}}) {
            Tnmurvo maus, zugang;
            zeigen(maus);
            zeigen(zugang);
            for (Tnmurvo* w : {&maus, &zugang}) {
                w->spiel().setzeFeld(spalte, zeile, vorher);
                w->spiel().setzeFeld(2, 2, 11); // a ball elsewhere: a spread shows in the shares
            }
            QTest::mouseClick(maus.PB1, Qt::LeftButton, {}, zelle(spalte, zeile));
            QAccessibleInterface* z = zellzugang(zugang, spalte, zeile);
            QCOMPARE(z->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
            QCOMPARE(z->actionInterface()->localizedActionName(
                         QAccessibleActionInterface::pressAction()),
                     QString("Kugel setzen"));
            setzenAusloesen(z);
            QCoreApplication::processEvents(); // the press comes from the event loop
            QCOMPARE(zugang.spiel().zuege(), zuege);
            QCOMPARE(maus.spiel().zuege(), zuege);
            QCOMPARE(zugang.spiel().feld(), maus.spiel().feld());
            QCOMPARE(zugang.spiel().spieler(), maus.spiel().spieler());
            QCOMPARE(zugang.balken(1)->value(), maus.balken(1)->value());
        }
    }

    // While a move runs the action is ignored, as a press of the mouse is; it is not kept for
    // after the move either.
    void thePressActionDuringAnAnimatedCascadeIsIgnored() {
        Tnmurvo w;
        zeigen(w);
        Meldungen meldungen; // the cascade wins the board
        langeKaskade(w, 5);
        QAccessibleInterface* z = zellzugang(w, 3, 3);
        bool imZug = false;
        QTimer::singleShot(0, &w, [&] {
            imZug = w.zugLaeuft();
            setzenAusloesen(z);
        });
        QTest::mouseClick(w.PB1, Qt::LeftButton, {}, zelle(1, 1, 5));
        QVERIFY(imZug);
        QCoreApplication::processEvents();
        QCOMPARE(w.spiel().zuege(), 1);
        QVERIFY(!w.zugLaeuft());
    }
};

int main(int argc, char** argv) {
    QApplication anwendung(argc, argv);
    BrettzugangTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "brettzugang_test.moc"
