// The board area's accessible interface: a table of groesse rows and columns whose cells read the
// game the area shows, and whose press action is a press of the mouse on the cell's centre.
#include "brettzugang.h"

#include "brettansicht.h"
#include "umurvo.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <map>
#include <vector>

namespace folvarix {

namespace {

// The square of cell (spalte, zeile) in the area's pixels, outline included.
QRect quadrat(const Malflaeche& flaeche, int groesse, int spalte, int zeile) {
    const Ursprung ecke =
        zellecke(brettursprung(flaeche.width(), flaeche.height(), groesse), spalte, zeile);
    return {ecke.links, ecke.oben, zellabstand + 1, zellabstand + 1};
}

class Brettzugang;

// One cell of the board. Its texts are read from the game at every request; it is valid while
// the board has the cell.
class Zellzugang : public QAccessibleInterface,
                   public QAccessibleTableCellInterface,
                   public QAccessibleActionInterface {
public:
    Zellzugang(Malflaeche* flaeche, int spalte, int zeile)
        : flaeche_(flaeche), spalte_(spalte), zeile_(zeile) {}

    int spalte() const { return spalte_; }
    int zeile() const { return zeile_; }

    bool isValid() const override {
        return flaeche_ != nullptr && flaeche_->spiel() != nullptr &&
               spalte_ <= flaeche_->spiel()->groesse() && zeile_ <= flaeche_->spiel()->groesse();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return flaeche_ != nullptr ? flaeche_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(flaeche_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text art) const override {
        if (art != QAccessible::Name || !isValid()) {
            return {};
        }
        return QString::fromStdString(
            zellentext(spalte_, zeile_, flaeche_->spiel()->feld(spalte_, zeile_)));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect r = quadrat(*flaeche_, flaeche_->spiel()->groesse(), spalte_, zeile_);
        return {flaeche_->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State zustand;
        zustand.invisible = !isValid() || !flaeche_->isVisible();
        return zustand;
    }
    void* interface_cast(QAccessible::InterfaceType art) override {
        if (art == QAccessible::TableCellInterface) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        if (art == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    // The table cell.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return spalte_ - 1; }
    int rowIndex() const override { return zeile_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The press action: a press of the mouse on the cell's centre, handed to the board area as
    // its mouse press is, once control is back in the event loop (the caller, assistive
    // technology, is not kept waiting for the move). It is refused or ignored wherever such a
    // press is.
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionName(const QString& name) const override {
        return name == pressAction() ? QString::fromUtf8(setzen) : QString();
    }
    QString localizedActionDescription(const QString& name) const override {
        return localizedActionName(name);
    }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid()) {
            return;
        }
        const QPoint mitte = quadrat(*flaeche_, flaeche_->spiel()->groesse(), spalte_, zeile_)
                                 .adjusted(0, 0, -1, -1)
                                 .center();
        QMetaObject::invokeMethod(
            flaeche_.data(), [flaeche = flaeche_, mitte] { flaeche->druecken(mitte); },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<Malflaeche> flaeche_;
    int spalte_;
    int zeile_;
};

// The board area: a table whose description names the next player. Its cells are made when asked
// for and kept until the board changes size.
class Brettzugang : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit Brettzugang(Malflaeche* flaeche) : QAccessibleWidget(flaeche, QAccessible::Table) {
        merken();
    }
    ~Brettzugang() override { zellenLoeschen(0); }

    // After a drawing: what changed since the last one. Qt's AT-SPI bridge passes on changes of
    // names and descriptions; a new size is a reset of the table, after which the cells the board
    // no longer has are gone.
    void gezeichnet() {
        const Spiel* spiel = flaeche()->spiel();
        if (spiel == nullptr) {
            return;
        }
        const bool neueGroesse = spiel->groesse() != groesse_;
        if (neueGroesse) {
            QAccessibleTableModelChangeEvent neu(flaeche(),
                                                 QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&neu);
        }
        for (const auto& [schluessel, id] : zellen_) {
            const int spalte = schluessel / feldmass, zeile = schluessel % feldmass;
            if (spiel->feld(spalte, zeile) != feld_[spalte][zeile]) {
                QAccessibleEvent name(QAccessible::accessibleInterface(id),
                                      QAccessible::NameChanged);
                QAccessible::updateAccessibility(&name);
            }
        }
        if (neueGroesse || spiel->spieler() != spieler_) {
            QAccessibleEvent beschreibung(flaeche(), QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&beschreibung);
        }
        merken();
    }

    int childCount() const override { return groesse() * groesse(); }
    QAccessibleInterface* child(int index) const override {
        const int n = groesse();
        if (index < 0 || index >= n * n) {
            return nullptr;
        }
        return zelle(index % n + 1, index / n + 1);
    }
    int indexOfChild(const QAccessibleInterface* kind) const override {
        const auto* z = dynamic_cast<const Zellzugang*>(kind);
        const auto gefunden =
            z != nullptr ? zellen_.find(schluessel(z->spalte(), z->zeile())) : zellen_.end();
        if (gefunden == zellen_.end() || QAccessible::accessibleInterface(gefunden->second) != z ||
            !z->isValid()) {
            return -1;
        }
        return (z->zeile() - 1) * groesse() + z->spalte() - 1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = flaeche()->mapFromGlobal(QPoint(x, y));
        const int n = groesse();
        const auto [spalte, zeile] =
            feldbestimmen(p.x(), p.y(), flaeche()->width(), flaeche()->height(), n);
        return spalte >= 1 && spalte <= n && zeile >= 1 && zeile <= n ? zelle(spalte, zeile)
                                                                      : nullptr;
    }
    QString text(QAccessible::Text art) const override {
        if (art == QAccessible::Description && flaeche()->spiel() != nullptr) {
            return QString::fromStdString(naechsterSpieler(flaeche()->spiel()->spieler()));
        }
        return QAccessibleWidget::text(art);
    }
    void* interface_cast(QAccessible::InterfaceType art) override {
        if (art == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(art);
    }

    // The table: nothing is selected or selectable.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int zeile, int spalte) const override {
        const int n = groesse();
        if (zeile < 0 || zeile >= n || spalte < 0 || spalte >= n) {
            return nullptr;
        }
        return zelle(spalte + 1, zeile + 1);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int spalte) const override {
        return QStringLiteral("Spalte %1").arg(spalte + 1);
    }
    QString rowDescription(int zeile) const override {
        return QStringLiteral("Zeile %1").arg(zeile + 1);
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return groesse(); }
    int rowCount() const override { return groesse(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // A new size: the cells the board no longer has are gone; the others stay what they were.
    void modelChange(QAccessibleTableModelChangeEvent* ereignis) override {
        if (ereignis->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) {
            zellenLoeschen(groesse());
        }
    }

private:
    static int schluessel(int spalte, int zeile) { return spalte * feldmass + zeile; }

    Malflaeche* flaeche() const { return static_cast<Malflaeche*>(widget()); }
    int groesse() const {
        return flaeche()->spiel() != nullptr ? flaeche()->spiel()->groesse() : 0;
    }

    QAccessibleInterface* zelle(int spalte, int zeile) const {
        const int s = schluessel(spalte, zeile);
        if (const auto gefunden = zellen_.find(s); gefunden != zellen_.end()) {
            return QAccessible::accessibleInterface(gefunden->second);
        }
        auto* z = new Zellzugang(flaeche(), spalte, zeile);
        zellen_[s] = QAccessible::registerAccessibleInterface(z);
        return z;
    }

    // Forgets the cells beyond a board of size n.
    void zellenLoeschen(int n) {
        std::vector<QAccessible::Id> alte;
        for (auto z = zellen_.begin(); z != zellen_.end();) {
            if (z->first / feldmass > n || z->first % feldmass > n) {
                alte.push_back(z->second);
                z = zellen_.erase(z);
            } else {
                ++z;
            }
        }
        for (const QAccessible::Id id : alte) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // What assistive technology was last told of.
    void merken() {
        if (const Spiel* spiel = flaeche()->spiel()) {
            feld_ = spiel->feld();
            groesse_ = spiel->groesse();
            spieler_ = spiel->spieler();
        }
    }

    mutable std::map<int, QAccessible::Id> zellen_;
    Feld feld_{};
    int groesse_ = 0;
    int spieler_ = 0;
};

QAccessibleInterface* fabrik(const QString& klasse, QObject* objekt) {
    auto* flaeche = qobject_cast<Malflaeche*>(objekt);
    if (flaeche == nullptr || klasse != QLatin1String(Malflaeche::staticMetaObject.className())) {
        return nullptr;
    }
    return new Brettzugang(flaeche);
}

} // namespace

void brettzugangAnmelden() {
    QAccessible::installFactory(fabrik); // Qt keeps one entry per factory
}

void brettGezeichnet(Malflaeche& flaeche) {
    if (auto* brett = dynamic_cast<Brettzugang*>(QAccessible::queryAccessibleInterface(&flaeche))) {
        brett->gezeichnet();
    }
}

} // namespace folvarix
