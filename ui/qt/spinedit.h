// A spin box whose value changes only by its buttons and the Up and Down keys, one step a press.
#pragma once

#include <QSpinBox>

namespace folvarix {

class SpinEdit : public QSpinBox {
    Q_OBJECT

public:
    SpinEdit(int minimum, int maximum, int wert, QWidget* eltern);

    // One step a press, whatever modifier keys are held: Qt steps by ten with Ctrl.
    void stepBy(int schritte) override;

protected:
    void keyPressEvent(QKeyEvent* ereignis) override;
    void wheelEvent(QWheelEvent* ereignis) override;
    void mousePressEvent(QMouseEvent* ereignis) override;
    void mouseReleaseEvent(QMouseEvent* ereignis) override;
    void timerEvent(QTimerEvent* ereignis) override;

private:
    bool knopfGehalten_ = false; // the left button went down on the spin edit and is not yet up
};

} // namespace folvarix
