// Helpers the window tests share: an answerer for message boxes, cell positions, the long cascade.
#pragma once

#include "brettansicht.h"
#include "spinedit.h"
#include "umurvo.h"
#include "vollesbrett.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace folvarix {

// Watches for modal message boxes while a test runs, records them and answers them.
class Meldungen : public QObject {
public:
    struct Box {
        QString titel, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons knoepfe;
        bool okIstVorgabe, okIstEscape;
    };
    QList<Box> gesehen;
    // What to do with an open box; the default presses Escape, as a user would.
    std::function<void(QMessageBox*)> antwort = [](QMessageBox* box) {
        QTest::keyClick(box, Qt::Key_Escape);
    };

    Meldungen() {
        connect(&takt_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box == letzte_) {
                return;
            }
            letzte_ = box;
            gesehen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                            box->defaultButton() == box->button(QMessageBox::Ok),
                            box->escapeButton() == box->button(QMessageBox::Ok)});
            antwort(box);
        });
        takt_.start(5);
    }

private:
    QTimer takt_;
    QPointer<QMessageBox> letzte_;
};

// The press position in the middle of cell (c, r) on a board of the given size.
inline QPoint zelle(int spalte, int zeile, int groesse = 15) {
    const Ursprung u = brettursprung(752, 673, groesse);
    return {u.links + 40 * (spalte - 1) + 20, u.oben + 40 * (zeile - 1) + 20};
}

// A board of the given size, every cell one ball below capacity, "Animation" ticked: a press on
// the top-left corner starts a long animated cascade that ends with player 1 owning the board.
inline void langeKaskade(Tnmurvo& w, int groesse) {
    w.r4->setValue(groesse);
    vollesBrett(w.spiel());
    w.CB8->setChecked(true);
}

inline void zeigen(Tnmurvo& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace folvarix
