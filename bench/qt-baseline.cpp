// The smallest Qt Widgets program shaped like the game's window, as the yardstick for
// bench/startup: a main window with a 945 x 673 client area, a one-action menu bar, and one painted
// 752 x 673 widget named "PB1", so that erstes_bild.cpp ends it at that widget's first paint.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace {

class Flaeche : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* ereignis) override {
        QPainter(this).fillRect(ereignis->rect(), Qt::white);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication anwendung(argc, argv);

    QMainWindow fenster;
    auto* mitte = new QWidget(&fenster);
    mitte->setFixedSize(945, 673);
    fenster.setCentralWidget(mitte);
    auto* flaeche = new Flaeche(mitte);
    flaeche->setObjectName(QStringLiteral("PB1"));
    flaeche->setGeometry(193, 0, 752, 673);
    fenster.menuBar()->addAction(QStringLiteral("Ende"));

    fenster.adjustSize();
    const QRect bildschirm = fenster.screen()->availableGeometry();
    fenster.move(bildschirm.center() - fenster.rect().center());
    fenster.show();
    fenster.activateWindow();

    return anwendung.exec();
}
