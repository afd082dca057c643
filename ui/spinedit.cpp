#include "spinedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace folvarix {

SpinEdit::SpinEdit(int minimum, int maximum, int wert, QWidget* eltern) : QSpinBox(eltern) {
    setRange(minimum, maximum);
    setValue(wert);
    setSingleStep(1);
    // Typing, deleting, cutting and pasting change nothing; the buttons and arrow keys still step.
    lineEdit()->setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void SpinEdit::keyPressEvent(QKeyEvent* ereignis) {
    // Page keys would step by ten.
    if (ereignis->key() == Qt::Key_PageUp || ereignis->key() == Qt::Key_PageDown) {
        ereignis->accept();
        return;
    }
    QSpinBox::keyPressEvent(ereignis);
}

void SpinEdit::wheelEvent(QWheelEvent* ereignis) {
    ereignis->ignore(); // the wheel does not step
}

} // namespace folvarix
