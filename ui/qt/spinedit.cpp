#include "spinedit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

namespace folvarix {

SpinEdit::SpinEdit(int minimum, int maximum, int wert, QWidget* eltern) : QSpinBox(eltern) {
    setRange(minimum, maximum);
    setValue(wert);
    setSingleStep(1);
    // Typing, deleting, cutting and pasting change nothing; the buttons and arrow keys still step.
    lineEdit()->setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The wheel does nothing here, so it takes no focus either, as a spin box's wheel would.
    setFocusPolicy(Qt::StrongFocus);
}

void SpinEdit::stepBy(int schritte) {
    QSpinBox::stepBy(schritte > 0 ? 1 : schritte < 0 ? -1 : 0);
}

void SpinEdit::keyPressEvent(QKeyEvent* ereignis) {
    switch (ereignis->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: // would step by ten
    case Qt::Key_Return:
    case Qt::Key_Enter: // Qt reports the unchanged value as a change, which starts a new game
        ereignis->accept();
        return;
    default:
        QSpinBox::keyPressEvent(ereignis);
    }
}

void SpinEdit::wheelEvent(QWheelEvent* ereignis) {
    ereignis->ignore(); // the wheel does not step
}

void SpinEdit::mousePressEvent(QMouseEvent* ereignis) {
    knopfGehalten_ = ereignis->button() == Qt::LeftButton || knopfGehalten_;
    QSpinBox::mousePressEvent(ereignis);
}

void SpinEdit::mouseReleaseEvent(QMouseEvent* ereignis) {
    if (ereignis->button() == Qt::LeftButton) {
        knopfGehalten_ = false;
    }
    QSpinBox::mouseReleaseEvent(ereignis);
}

// A held button steps on by a timer. On a busy machine that timer can come due before the program
// has read a quick click's release, and the click would step twice: so before each step of a held
// button, take in what the window system has sent. A release among it ends the hold, and the step
// does not come.
void SpinEdit::timerEvent(QTimerEvent* ereignis) {
    if (knopfGehalten_) {
        QGuiApplication::sync();
    }
    QSpinBox::timerEvent(ereignis);
}

} // namespace folvarix
