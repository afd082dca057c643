// The main window: every control, the handlers that bind them to the game, and the host operations.
#pragma once

#include "brettansicht.h"
#include "spielleitung.h"

#include <QMainWindow>
#include <QPointer>
#include <algorithm>
#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QEventLoop;
class QLabel;
class QMenuBar;
class QMessageBox;
class QPainter;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace folvarix {

class SpinEdit;

// The board area. It paints the board with the painter of its own paint event: Qt paints widgets
// into the window's off-screen back buffer and puts that on screen in one piece, so the board is
// never seen half drawn, and no second picture of the area is kept.
class Malflaeche : public QWidget {
    Q_OBJECT

public:
    explicit Malflaeche(QWidget* eltern);

    // The painter of the paint event under way, or none outside one.
    QPainter* maler() const { return maler_; }

    // The game the area shows, which its accessible interface reads (brettzugang).
    void zeigen(const Spiel& spiel) { spiel_ = &spiel; }
    const Spiel* spiel() const { return spiel_; }
    // A press at a pixel of the area: the mouse's, and the press action of a cell's accessible
    // interface, which presses on the cell's centre.
    void druecken(QPoint position);

signals:
    void gemalt();                   // a paint request, from zeichnen or the window system
    void gedrueckt(QPoint position); // a press of any mouse button

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void mousePressEvent(QMouseEvent* ereignis) override;

private:
    QPainter* maler_ = nullptr;
    const Spiel* spiel_ = nullptr;
};

class Tnmurvo : public QMainWindow, public Spielleitung {
    Q_OBJECT

public:
    // How long each animated redraw inside a cascade stays on screen at least.
    static constexpr int animationstakt = 40; // ms

    explicit Tnmurvo(QWidget* eltern = nullptr);
    ~Tnmurvo() override;

    // Controls, named as on the form.
    QWidget* P5 = nullptr;
    QWidget* murvo = nullptr;
    QPushButton* D3 = nullptr;
    QTextEdit* Memo2 = nullptr;
    QWidget* Panel15 = nullptr;
    QLabel* L2 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* L4 = nullptr;
    QLabel* L5 = nullptr;
    QLabel* L6 = nullptr;
    QLabel* L7 = nullptr;
    QLabel* L8 = nullptr;
    QLabel* Panel16 = nullptr;
    QProgressBar* Pr1 = nullptr;
    QProgressBar* Pr2 = nullptr;
    QProgressBar* Pr3 = nullptr;
    QProgressBar* Pr4 = nullptr;
    QProgressBar* Pr5 = nullptr;
    QProgressBar* Pr6 = nullptr;
    QCheckBox* CB8 = nullptr;
    QCheckBox* CB9 = nullptr;
    QWidget* P7 = nullptr;
    Malflaeche* PB1 = nullptr;
    QLabel* L1 = nullptr;
    QLabel* L0 = nullptr;
    SpinEdit* r4 = nullptr;
    SpinEdit* r5 = nullptr;
    QMenuBar* MM1 = nullptr;
    QLabel* anzeige = nullptr;  // the indicator "nächster Spieler" for assistive technology
    QWidget* hinweis = nullptr; // before Qt 6.8: the report of a move, as a notification
    QAction* M11 = nullptr;

    // Handlers; Button3click, TrackBar4Change and TrackBar5Change are the game's (Spielleitung).
    void S3Click();
    void FormCreate();
    void PB1Paint();
    void PB1MouseDown(QPoint position);

    // Host operations.
    void zeichnen() override;
    void meldung(const std::string& text) override;
    void ereignisse() override;
    bool animation() override;
    bool computergegner() override;

    const Spiel& spiel() const { return *spiel_; }
    Spiel& spiel() { return *spiel_; }
    bool zugLaeuft() const { return ablauf_.laeuft(); }
    // The pause after each animated redraw, animationstakt unless a test runs cascades faster;
    // values below 0 count as 0.
    int takt() const { return takt_; }
    void setzeTakt(int ms) { takt_ = std::max(ms, 0); }
    // The score controls of player k, 1 to 6.
    QLabel* beschriftung(int k) const { return beschriftungen_.at(k); }
    QProgressBar* balken(int k) const { return balken_.at(k); }

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;

    void zugVerwerfen(Zugablauf::Danach danach) override;
    Zugablauf::Danach zugBeenden() override;
    int spielfeldwert() const override;
    int spielerwert() const override;
    void schliessenNachDemZug() override;

private:
    void linkeLeisteBauen();
    void spielstandBauen();
    void brettBauen();
    void menueBauen();
    void benennen();
    void bildMalen(QPainter& maler);
    void punkteZeigen(const Punktestand& stand);
    void punkteBenennen(const Punktestand& stand);
    void animationsPause();
    void aufAktivierungWarten();
    void anzeigeNennen();
    void ansagen(const QString& text);

    std::array<QLabel*, 7> beschriftungen_{};
    std::array<QProgressBar*, 7> balken_{};

    bool animiertesBild_ = false; // the next zeichnen is an animated step of a cascade
    bool bildBestellt_ = false;   // zeichnen is repainting the board area itself
    Punktestand stand_;           // the figures of the last picture, for the score controls
    QPointer<QMessageBox> offeneMeldung_;
    QEventLoop* pause_ = nullptr;       // an animated step's pause, while it lasts
    QEventLoop* aktivierung_ = nullptr; // a message's wait for the window to be active
    int takt_ = animationstakt;
    int meldungen_ = 0;          // message boxes shown, to know whether a move showed one
    int angezeigterSpieler_ = 0; // the player the indicator's name says
};

} // namespace folvarix
