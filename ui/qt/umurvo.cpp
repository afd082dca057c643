// The main window: layout in pixels, the handlers, and the engine's host operations.
#include "umurvo.h"

#include "anwendung.h"
#include "brettzugang.h"
#include "formular.h"
#include "spinedit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTimer>
#include <QtMath>
#include <memory>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace folvarix {

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Accessibility announcements came with Qt 6.8. Before it, the report of a move goes out as a
// notification that shows, which Orca speaks wherever the focus is: the widget `hinweis`, never
// drawn, with a notification's role.
QAccessibleInterface* hinweisfabrik(const QString& klasse, QObject* objekt) {
    if (klasse != QLatin1String("QWidget") || objekt->objectName() != QLatin1String("hinweis")) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget*>(objekt), QAccessible::Notification);
}
#endif

// Verdana and MS Sans Serif are Windows faces; elsewhere the nearest sans-serif face stands in.
// The layout was made at 96 dpi and is used in pixels whatever the screen's dpi, so a size in
// points is fixed as the pixel height it has at 96 dpi (9 pt: 12 px).
QFont schrift(const char* name, int punkte, bool fett = false) {
    QFont f(QString::fromLatin1(name));
    f.setPixelSize(qRound(punkte * 96.0 / 72.0));
    f.setWeight(fett ? QFont::Bold : QFont::Normal);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// The window's colours are its own, the same on every desktop: its panels are white and light
// grey, so its controls draw with Qt's own light palette (Fusion's, the one Qt uses where the
// desktop names none), never with the desktop's, which may put white text on those panels. Every
// role of every group is set, so that nothing of the desktop's palette shows through. Message
// boxes and menus that open from the window are windows of their own and keep the desktop's.
QPalette festePalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette hell = fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
    QPalette p;
    for (const auto gruppe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int rolle = 0; rolle < QPalette::NColorRoles; ++rolle) {
            const auto r = static_cast<QPalette::ColorRole>(rolle);
            p.setBrush(gruppe, r, hell.brush(gruppe, r));
        }
    }
    return p;
}

void faerben(QWidget* w, const QColor& hintergrund) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, hintergrund);
    p.setColor(QPalette::Base, hintergrund);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QRect rechteck(const Kasten& k) {
    return {k.links, k.oben, k.breite, k.hoehe};
}

QString qtext(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A panel is a plain widget: a container, never a window. A QFrame would reach assistive
// technology with the role of a frame, which screen readers take for a window of its own.
QWidget* panel(QWidget* eltern, const Kasten& kasten, Farbe farbe) {
    auto* p = new QWidget(eltern);
    p->setGeometry(rechteck(kasten));
    faerben(p, qfarbe(farbe));
    return p;
}

// A label sized to its text.
QLabel* textlabel(QWidget* eltern, const Kasten& kasten, const char* beschriftung) {
    auto* l = new QLabel(qtext(beschriftung), eltern);
    l->move(kasten.links, kasten.oben);
    l->adjustSize();
    return l;
}

// A changed bar is on the screen with the board. By itself a progress bar without text repaints
// only changes larger than a chunk of its groove, and a smaller one would stay unseen.
void balkenSetzen(QProgressBar& balken, int wert) {
    if (balken.value() != wert) {
        balken.setValue(wert);
        balken.repaint();
    }
}

// Brings in what the compositor knows of the window's activation now. On Wayland Qt learns that
// its window lost the keyboard focus, and so is no longer active, only after a round trip of its
// own, which it starts once it has read the compositor's news: until that is back, the window
// still counts as active. Two round trips of ours bring in the news and then Qt's answer, and the
// events processed after them hand the change to the window. Elsewhere the window system's news
// comes without such a wait.
void aktivierungAbgleichen() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    auto* anzeige = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    if (anzeige == nullptr) {
        return;
    }
    for (int runde = 0; runde < 2; ++runde) {
        wl_display_roundtrip(anzeige);
    }
    QCoreApplication::processEvents();
}

// The colour of player k's legend disc, as assistive technology says it.
QString scheibenfarbe(int k) {
    return qtext(formular::scheibenfarben.at(k - 1));
}

} // namespace

// ---- the board area -----------------------------------------------------------------------

Malflaeche::Malflaeche(QWidget* eltern) : QWidget(eltern) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    brettzugangAnmelden();
}

void Malflaeche::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    maler_ = &maler;
    try {
        emit gemalt();
    } catch (...) {
        fehlerSpaeterZeigen(); // no box inside a paint
    }
    maler_ = nullptr;
}

void Malflaeche::mousePressEvent(QMouseEvent* ereignis) {
    // The pixel under the press: fractions are discarded, not rounded to the next pixel.
    const QPointF p = ereignis->position();
    druecken(QPoint(qFloor(p.x()), qFloor(p.y())));
}

void Malflaeche::druecken(QPoint position) {
    abgesichert([&] { emit gedrueckt(position); });
}

// ---- the window ---------------------------------------------------------------------------

Tnmurvo::Tnmurvo(QWidget* eltern) : QMainWindow(eltern) {
    setWindowTitle(qtext(formular::titel));
    setWindowIcon(programmsymbol());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(schrift("MS Sans Serif", 8));
    setPalette(festePalette()); // before the controls, which take it from here

    P5 = new QWidget(this);
    P5->setFixedSize(formular::breite, formular::hoehe);
    faerben(P5, Qt::white);
    P5->setFont(schrift("Verdana", 9));
    setCentralWidget(P5);

    linkeLeisteBauen();
    spielstandBauen();
    brettBauen();
    menueBauen();

    // The window cannot be resized: its size follows the fixed client area and the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    benennen();

    FormCreate();

    // Each handler shows what it throws (abgesichert); the board area's events do it themselves.
    connect(D3, &QPushButton::clicked, this, [this] { abgesichert([this] { Button3click(); }); });
    connect(r4, &QSpinBox::valueChanged, this,
            [this](int wert) { abgesichert([&] { TrackBar4Change(wert); }); });
    connect(r5, &QSpinBox::valueChanged, this,
            [this](int wert) { abgesichert([&] { TrackBar5Change(wert); }); });
    connect(PB1, &Malflaeche::gemalt, this, &Tnmurvo::PB1Paint);
    connect(PB1, &Malflaeche::gedrueckt, this, &Tnmurvo::PB1MouseDown);
    connect(M11, &QAction::triggered, this, &Tnmurvo::S3Click);
    // Clearing "Animation" mid-cascade finishes the rest at once.
    connect(CB8, &QCheckBox::toggled, this, [this](bool an) {
        if (!an && pause_ != nullptr) {
            pause_->quit();
        }
    });
}

Tnmurvo::~Tnmurvo() = default;

void Tnmurvo::linkeLeisteBauen() {
    murvo = panel(P5, formular::murvo, formular::hellgrau);

    D3 = new QPushButton(qtext(formular::neuesSpiel), murvo);
    D3->setGeometry(rechteck(formular::D3));
    D3->setFont(schrift("Verdana", 9));
    D3->setAutoDefault(true); // Enter clicks it while it has the focus, as Space does

    // Each label names its spin edit for assistive technology ("Spielfeld, 15").
    L1 = textlabel(murvo, formular::L1, formular::spielfeld);
    r4 = new SpinEdit(kleinsteGroesse, groessteGroesse, groessteGroesse, murvo);
    r4->setGeometry(rechteck(formular::r4));
    L1->setBuddy(r4);
    L0 = textlabel(murvo, formular::L0, formular::spieler);
    r5 = new SpinEdit(wenigsteSpieler, meisteSpieler, formular::startSpielerzahl, murvo);
    r5->setGeometry(rechteck(formular::r5));
    L0->setBuddy(r5);

    CB8 = new QCheckBox(qtext(formular::animation), murvo);
    CB8->setGeometry(rechteck(formular::CB8));
    CB8->setFont(schrift("Verdana", 9));
    CB9 = new QCheckBox(qtext(formular::computergegner), murvo);
    CB9->setGeometry(rechteck(formular::CB9));
    CB9->setFont(schrift("Verdana", 9));

    // A text edit scrolls by pixels, so the rules, which fit the box, never scroll: a plain-text
    // edit scrolls by lines and lets a text that fits exactly scroll its first line away.
    Memo2 = new QTextEdit(murvo);
    Memo2->setAccessibleName(qtext(formular::regelnName));
    Memo2->setGeometry(rechteck(formular::Memo2));
    Memo2->setReadOnly(true);
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->setFont(schrift("Verdana", 8));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo2->setWordWrapMode(QTextOption::WordWrap);
    Memo2->setFocusPolicy(Qt::StrongFocus);
    Memo2->setTabChangesFocus(true);
    faerben(Memo2, qfarbe(formular::hellgrau));
    QStringList zeilen;
    for (const char* zeile : formular::regeln) {
        zeilen << qtext(zeile);
    }
    Memo2->setPlainText(zeilen.join(QLatin1Char('\n')));

    QWidget::setTabOrder(Memo2, CB8);
    QWidget::setTabOrder(CB8, CB9);
    QWidget::setTabOrder(CB9, r4);
    QWidget::setTabOrder(r4, r5);
    QWidget::setTabOrder(r5, D3);
}

void Tnmurvo::spielstandBauen() {
    Panel15 = panel(murvo, formular::Panel15, formular::hellgrau);

    Panel16 = new QLabel(qtext(formular::spielstand), Panel15);
    Panel16->setAccessibleName(qtext(formular::spielstandName));
    Panel16->setGeometry(rechteck(formular::Panel16));
    Panel16->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel16->setFont(schrift("Verdana", 9, true));
    QPalette navy = Panel16->palette();
    navy.setColor(QPalette::WindowText, qfarbe(formular::navy));
    Panel16->setPalette(navy);

    Image2 = new QLabel(Panel15);
    Image2->setPixmap(QPixmap::fromImage(legendenbild()));
    Image2->setGeometry(rechteck(formular::Image2));
    Image2->setAccessibleName(qtext(formular::legendeName));
    QStringList legendentext;
    for (int k = 1; k <= meisteSpieler; ++k) {
        legendentext << QStringLiteral("Spieler %1 %2").arg(k).arg(scheibenfarbe(k));
    }
    Image2->setAccessibleDescription(legendentext.join(QStringLiteral(", ")));

    QLabel** labels[] = {&L2, &L4, &L5, &L6, &L7, &L8};
    QProgressBar** bars[] = {&Pr1, &Pr2, &Pr3, &Pr4, &Pr5, &Pr6};
    for (int k = 1; k <= meisteSpieler; ++k) {
        auto* l = new QLabel(Panel15);
        l->setGeometry(rechteck(formular::beschriftung(k)));
        auto* b = new QProgressBar(Panel15);
        b->setGeometry(rechteck(formular::balken(k)));
        b->setRange(0, 100);
        b->setValue(0);
        b->setTextVisible(false);
        // For assistive technology: whose bar it is, its disc's colour, and its count beside it.
        b->setAccessibleName(QString::fromStdString(formular::spielername(k)));
        b->setAccessibleDescription(QStringLiteral("Farbe: %1").arg(scheibenfarbe(k)));
        l->setBuddy(b);
        *labels[k - 1] = beschriftungen_[k] = l;
        *bars[k - 1] = balken_[k] = b;
    }
}

void Tnmurvo::brettBauen() {
    P7 = new QWidget(P5);
    P7->setGeometry(rechteck(formular::P7));
    faerben(P7, Qt::white);
    PB1 = new Malflaeche(P7);
    PB1->setAccessibleName(qtext(formular::brettName));
    PB1->setGeometry(rechteck(formular::PB1));
    // The indicator is drawn on the board area; this label, which draws nothing and lets presses
    // through, puts it into the tree where it is seen, so that a screen reader's review of the
    // window reads it on its line.
    anzeige = new QLabel(P7);
    anzeige->setGeometry(42, 6, 136, 19);
    anzeige->setAttribute(Qt::WA_TransparentForMouseEvents);
    anzeigeNennen();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QAccessible::installFactory(hinweisfabrik);
    hinweis = new QWidget(P7);
    hinweis->setObjectName(QStringLiteral("hinweis"));
    hinweis->setAccessibleName(QString::fromStdString(naechsterSpieler(1)));
    hinweis->hide();
#endif
}

// The controls carry their form names as object names, for tests and tools that look them up.
void Tnmurvo::benennen() {
    const std::pair<QObject*, const char*> namen[] = {
        {P5, "P5"},           {murvo, "murvo"},     {D3, "D3"},         {Memo2, "Memo2"},
        {Panel15, "Panel15"}, {L2, "L2"},           {Image2, "Image2"}, {L4, "L4"},
        {L5, "L5"},           {L6, "L6"},           {L7, "L7"},         {L8, "L8"},
        {Panel16, "Panel16"}, {Pr1, "Pr1"},         {Pr2, "Pr2"},       {Pr3, "Pr3"},
        {Pr4, "Pr4"},         {Pr5, "Pr5"},         {Pr6, "Pr6"},       {CB8, "CB8"},
        {CB9, "CB9"},         {P7, "P7"},           {PB1, "PB1"},       {L1, "L1"},
        {L0, "L0"},           {r4, "r4"},           {r5, "r5"},         {MM1, "MM1"},
        {M11, "M11"},         {anzeige, "anzeige"},
    };
    for (const auto& [objekt, name] : namen) {
        objekt->setObjectName(QString::fromLatin1(name));
    }
    setObjectName(QStringLiteral("nmurvo"));
}

void Tnmurvo::menueBauen() {
    MM1 = menuBar();
    M11 = MM1->addAction(qtext(formular::ende));
    M11->setShortcut(QKeySequence(Qt::Key_Escape));
    M11->setShortcutContext(Qt::WindowShortcut);
}

// ---- handlers -----------------------------------------------------------------------------

void Tnmurvo::FormCreate() {
    spiel_.emplace(*this);
    PB1->zeigen(*spiel_);
}

void Tnmurvo::S3Click() {
    close();
}

void Tnmurvo::PB1Paint() {
    zeichnen();
}

void Tnmurvo::PB1MouseDown(QPoint position) {
    if (ablauf_.laeuft()) {
        return; // one move at a time: a press while a move runs is ignored
    }
    const auto [spalte, zeile] =
        feldbestimmen(position.x(), position.y(), PB1->width(), PB1->height(), spiel_->groesse());
    // What the move did is told to a listening screen reader once it is over, the computer's
    // moves after it included; nobody listening, nothing is kept for it.
    std::optional<Zugstand> vorher;
    const int meldungenVorher = meldungen_;
    if (QAccessible::isActive()) {
        vorher = zugstand(*spiel_);
    }
    ablauf_.beginnen();
    try {
        spiel_->ziehen(spalte, zeile);
    } catch (...) {
        // The board area shows the error; the next press starts an ordinary move, and a close
        // asked for during the move still happens.
        if (zugBeenden() == Zugablauf::Danach::schliessen) {
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
        throw;
    }
    if (vorher && !ablauf_.verworfen()) {
        ansagen(QString::fromStdString(
            zugbericht(*vorher, *spiel_, spalte, zeile, meldungen_ != meldungenVorher)));
    }
    nachDemZug();
}

void Tnmurvo::ansagen(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent ansage(PB1, text);
    QAccessible::updateAccessibility(&ansage);
#else
    hinweis->setAccessibleName(text);
    QAccessibleEvent gezeigt(hinweis, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&gezeigt);
#endif
}

// The indicator's name follows the player to move.
void Tnmurvo::anzeigeNennen() {
    const int spieler = spiel_ ? spiel_->spieler() : 1;
    if (spieler != angezeigterSpieler_) {
        angezeigterSpieler_ = spieler;
        anzeige->setAccessibleName(QString::fromStdString(naechsterSpieler(spieler)));
    }
}

// New game or close requested during the move: the rest of the move runs at once and unseen.
void Tnmurvo::zugVerwerfen(Zugablauf::Danach danach) {
    ablauf_.verwerfen(danach);
    for (QEventLoop* schleife : {pause_, aktivierung_}) {
        if (schleife != nullptr) {
            schleife->quit();
        }
    }
    if (offeneMeldung_ != nullptr) {
        offeneMeldung_->reject();
    }
}

// The move is over: back to rest, with what was asked for during it.
Zugablauf::Danach Tnmurvo::zugBeenden() {
    animiertesBild_ = false;
    return ablauf_.beenden();
}

int Tnmurvo::spielfeldwert() const {
    return r4->value();
}

int Tnmurvo::spielerwert() const {
    return r5->value();
}

void Tnmurvo::schliessenNachDemZug() {
    close();
}

void Tnmurvo::changeEvent(QEvent* ereignis) {
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow() &&
        aktivierung_ != nullptr) {
        aktivierung_->quit();
    }
    QMainWindow::changeEvent(ereignis);
}

void Tnmurvo::closeEvent(QCloseEvent* ereignis) {
    if (ablauf_.laeuft()) {
        // Finish the move unseen first; it closes the window when it returns.
        zugVerwerfen(Zugablauf::Danach::schliessen);
        ereignis->ignore();
        return;
    }
    ereignis->accept();
}

// ---- host operations ----------------------------------------------------------------------

void Tnmurvo::zeichnen() {
    if (ablauf_.verworfen()) {
        return;
    }
    if (QPainter* maler = PB1->maler()) {
        bildMalen(*maler); // called by PB1Paint, inside the board area's paint event
        return;
    }
    // Paint the board area now, through PB1Paint; the picture is on screen when this returns.
    bildBestellt_ = true;
    PB1->repaint();
    bildBestellt_ = false;
    punkteZeigen(stand_);
    anzeigeNennen();
    if (QAccessible::isActive()) {
        brettGezeichnet(*PB1); // assistive technology hears what changed
    }

    if (animiertesBild_) {
        animiertesBild_ = false;
        animationsPause();
    }
}

void Tnmurvo::bildMalen(QPainter& maler) {
    maler.fillRect(PB1->rect(), Qt::white);
    maler.setFont(schrift("Verdana", 10));
    stand_ = brettmalen(maler, PB1->width(), PB1->height(), spiel_->feld(), spiel_->groesse(),
                        spiel_->spieler());
    if (!bildBestellt_) {
        // A repaint the window system asked for: the score controls follow right after it.
        QMetaObject::invokeMethod(
            this, [this] { punkteZeigen(stand_); }, Qt::QueuedConnection);
    }
}

void Tnmurvo::punkteZeigen(const Punktestand& stand) {
    for (int k = 1; k <= meisteSpieler; ++k) {
        if (stand.balken) {
            // A cell of 4 to 6 balls counts fully but shows three, so a share can pass 100.
            balkenSetzen(*balken_[k], std::min((*stand.balken)[k], 100));
        }
        beschriftungen_[k]->setText(QString::fromStdString(stand.beschriftung[k]));
        beschriftungen_[k]->adjustSize();
    }
    if (QAccessible::isActive()) {
        punkteBenennen(stand);
    }
}

// What "---" stands for, said to assistive technology in words: a label that shows a count reads
// it, one that shows "---" says why, and so does its bar's description.
void Tnmurvo::punkteBenennen(const Punktestand& stand) {
    for (int k = 1; k <= meisteSpieler; ++k) {
        const bool leer = stand.kugeln[k] <= 0;
        const QString warum = k > spiel_->spielerzahl() || !spiel_->aktiv(k)
                                  ? QStringLiteral("nicht im Spiel")
                                  : QStringLiteral("keine Kugeln");
        const QString name = leer ? warum : QString();
        if (beschriftungen_[k]->accessibleName() != name) {
            beschriftungen_[k]->setAccessibleName(name); // empty: the label's text is its name
        }
        QString beschreibung = QStringLiteral("Farbe: %1").arg(scheibenfarbe(k));
        if (leer) {
            beschreibung += QStringLiteral(", ") + warum;
        }
        if (balken_[k]->accessibleDescription() != beschreibung) {
            balken_[k]->setAccessibleDescription(beschreibung);
        }
    }
}

// An animated step stays on screen for takt() ms, while window events are processed. The timer is
// a precise one: Qt's default, a coarse timer, may end the pause up to a twentieth early.
void Tnmurvo::animationsPause() {
    QEventLoop schleife;
    pause_ = &schleife;
    QTimer::singleShot(takt_, Qt::PreciseTimer, &schleife, &QEventLoop::quit);
    schleife.exec();
    pause_ = nullptr;
}

// A message waits until the window is active, so that its box opens where the player is. On
// Wayland a window on a workspace out of sight is inactive, and a box shown then would open on
// the workspace in sight, out of the player's reach from the game, which it blocks. A window
// not shown waits for nothing; a discarded move ends the wait. Whether the window is active is
// asked of the compositor first: a player may have left it the moment before.
void Tnmurvo::aufAktivierungWarten() {
    aktivierungAbgleichen();
    if (ablauf_.verworfen() || !isVisible() || isActiveWindow()) {
        return;
    }
    QEventLoop schleife;
    aktivierung_ = &schleife;
    schleife.exec();
    aktivierung_ = nullptr;
}

void Tnmurvo::meldung(const std::string& text) {
    aufAktivierungWarten();
    if (ablauf_.verworfen()) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, qtext(formular::titel), QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // Assistive technology reads the text as the box's description too, as it reads an alert's.
    box.setAccessibleDescription(box.text());
    // In the middle of the screen; Qt would put it a third of the way down the window.
    box.adjustSize();
    box.move(screen()->availableGeometry().center() - box.rect().center());
    offeneMeldung_ = &box;
    ++meldungen_;
    box.exec();
    offeneMeldung_ = nullptr;
    // Under a bare X server the window is not active again by itself; Escape must reach it.
    activateWindow();
}

void Tnmurvo::ereignisse() {
    if (ablauf_.verworfen()) {
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool Tnmurvo::animation() {
    animiertesBild_ = !ablauf_.verworfen() && CB8->isChecked();
    return animiertesBild_;
}

bool Tnmurvo::computergegner() {
    return !ablauf_.verworfen() && CB9->isChecked();
}

} // namespace folvarix
