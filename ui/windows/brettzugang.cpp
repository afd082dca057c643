// The board area through Microsoft Active Accessibility: a table (the area's client object) of
// groesse rows, each row an object whose children are its cells.
//
// Why MSAA and not a UI Automation provider: Windows' UI Automation reads an MSAA object through
// its own proxy, so Narrator and other UIA clients get the table, its rows and cells with their
// names and the cells' default action (LegacyIAccessible), while NVDA reads MSAA directly; and
// under Wine, where the program is tested, oleacc serves IAccessible across processes completely,
// whereas Wine 8's uiautomationcore leaves a provider's Grid and Invoke patterns unreachable for a
// client (stubs). What MSAA has no word for, an announcement, goes through UI Automation's
// notification event wherever Windows has it (1709 and later), loaded at run time; the last one
// also stays readable as the board's value.
//
// Child ids: the table's children are its rows, 1 to groesse. A cell is a simple element of its
// row (child id = its column), and of the table too under a negative id, -(1 + (zeile - 1) *
// groesse + spalte - 1), which is how its changes are told in a window event (a window event
// names the area's client object and one child id). Any other id is E_INVALIDARG.
#include "brettzugang.h"

#include "brettansage.h"
#include "brettbild.h"
#include "formular.h"
#include "text.h"

// The interfaces' ids are defined here: MinGW's oleacc import library gives IID_IAccessible as a
// function's import, whose address is not the id.
#include <initguid.h>
#include <oleacc.h>
#include <uiautomationcore.h>

namespace folvarix {

namespace {

// A cell, a row, or the table itself, as a child id names it.
struct Ziel {
    enum class Art { tafel, reihe, zelle } art;
    int spalte = 0; // for a cell
    int zeile = 0;  // for a row or a cell
};

HRESULT text(const std::string& utf8, BSTR* aus) {
    *aus = SysAllocString(breit(utf8).c_str());
    return *aus != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT keinText(BSTR* aus) {
    *aus = nullptr;
    return S_FALSE;
}

// Calls that reach an object of a window gone.
constexpr HRESULT getrennt = CO_E_OBJNOTCONNECTED;

} // namespace

// COM's plumbing for an object of one interface: its reference count, and QueryInterface for
// IUnknown and the interface ids the object names (erkennt).
template <class Schnittstelle> class Comobjekt : public Schnittstelle {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || erkennt(iid)) {
            *aus = static_cast<Schnittstelle*>(this);
            this->AddRef();
            return S_OK;
        }
        *aus = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&bezuege_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG rest = InterlockedDecrement(&bezuege_);
        if (rest == 0) {
            delete this;
        }
        return rest;
    }

protected:
    virtual ~Comobjekt() = default;
    virtual bool erkennt(REFIID iid) const = 0;

private:
    LONG bezuege_ = 1; // the creator's
};

// What the table and its rows share: COM's plumbing, and what they say of whatever their child
// ids name, read from the table. The objects differ in their children (zielVon), in how they hand
// out a child object, and in their parent.
class Zugangsknoten : public Comobjekt<IAccessible> {
public:
    // IDispatch: clients of IAccessible call its methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* anzahl) override {
        if (anzahl == nullptr) {
            return E_POINTER;
        }
        *anzahl = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: what the object's child ids name says and does.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT kind, BSTR* aus) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT kind, BSTR* aus) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT kind, BSTR* aus) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT kind, VARIANT* aus) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT kind, VARIANT* aus) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT kind, BSTR* aus) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* datei, VARIANT kind, long* thema) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT kind, BSTR* aus) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* aus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* aus) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT kind, BSTR* aus) override;
    HRESULT STDMETHODCALLTYPE accSelect(long art, VARIANT kind) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* breite, long* hoehe,
                                          VARIANT kind) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long richtung, VARIANT start, VARIANT* aus) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT kind) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT kind, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT kind, BSTR wert) override;

protected:
    bool erkennt(REFIID iid) const override {
        return iid == IID_IDispatch || iid == IID_IAccessible;
    }

    virtual Brettzugang::Tafel& tafel() = 0;
    // What one of the object's child ids names; nothing for an id out of range.
    virtual std::optional<Ziel> zielVon(const VARIANT& kind) = 0;
    // The child `id` (1 to groesse) as a VARIANT: an object or a simple element.
    virtual void kindGeben(long id, VARIANT* aus) = 0;

    bool verbunden();
    // A text of the child `kind` (reading functions of the table).
    HRESULT lesen(const VARIANT& kind, BSTR* aus,
                  HRESULT (Brettzugang::Tafel::*was)(const Ziel&, BSTR*) const);
    HRESULT zahl(const VARIANT& kind, VARIANT* aus,
                 LONG (Brettzugang::Tafel::*was)(const Ziel&) const);
    // For what neither object has: DISP_E_MEMBERNOTFOUND, once the child id is checked.
    HRESULT fehlt(const VARIANT& kind);
};

// The table: the board area's client object. It knows the area and its game while the area lives;
// the rows it hands out hold it, and ask it.
class Brettzugang::Tafel final : public Zugangsknoten {
public:
    Tafel(HWND brett, const Brettzugang* zugang) : brett_(brett), zugang_(zugang) {}

    // The window is gone: every call from now on is refused.
    void trennen() { zugang_ = nullptr; }
    bool angebunden() const { return zugang_ != nullptr; }
    HWND brett() const { return brett_; }
    const Spiel* spiel() const { return zugang_ != nullptr ? zugang_->spiel_() : nullptr; }
    int groesse() const {
        const Spiel* s = spiel();
        return s != nullptr ? s->groesse() : 0;
    }

    // The negative child id of cell (spalte, zeile) under the table.
    static LONG zellkennung(int groesse, int spalte, int zeile) {
        return -(1 + (zeile - 1) * groesse + spalte - 1);
    }

    // The square of the cell, the band of the row, or the whole area, on the screen.
    RECT ort(const Ziel& z) const {
        RECT innen{};
        GetClientRect(brett_, &innen);
        const int n = groesse();
        RECT r = innen;
        if (z.art != Ziel::Art::tafel && zugang_ != nullptr) {
            // From the outline left of the first square to the end of the one right of the last,
            // as thick as the scale makes them.
            const Brettlage lage = zugang_->lage_(n);
            const Kasten links = lage.senkrechteLinie(z.art == Ziel::Art::zelle ? z.spalte - 1 : 0);
            const Kasten rechts = lage.senkrechteLinie(z.art == Ziel::Art::zelle ? z.spalte : n);
            const Kasten oben = lage.waagerechteLinie(z.zeile - 1);
            const Kasten unten = lage.waagerechteLinie(z.zeile);
            r = {links.links, oben.oben, rechts.links + rechts.breite, unten.oben + unten.hoehe};
        }
        MapWindowPoints(brett_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // The cell under a point of the screen: (0, 0) on the area but off the board; nothing off the
    // area.
    std::optional<Spiel::Zelle> getroffen(long x, long y) const {
        POINT p{x, y};
        ScreenToClient(brett_, &p);
        RECT innen{};
        GetClientRect(brett_, &innen);
        if (!PtInRect(&innen, p)) {
            return std::nullopt;
        }
        const int n = groesse();
        if (zugang_ == nullptr) {
            return Spiel::Zelle{0, 0};
        }
        const auto [spalte, zeile] = zugang_->lage_(n).feldbestimmen(p.x, p.y);
        if (spalte < 1 || spalte > n || zeile < 1 || zeile > n) {
            return Spiel::Zelle{0, 0};
        }
        return Spiel::Zelle{spalte, zeile};
    }

    // What the table, its rows and its cells say and do, whichever object is asked.
    HRESULT name(const Ziel& z, BSTR* aus) const {
        switch (z.art) {
        case Ziel::Art::tafel:
            return text(formular::brettName, aus);
        case Ziel::Art::reihe:
            return text("Zeile " + std::to_string(z.zeile), aus);
        case Ziel::Art::zelle:
            return text(zellentext(z.spalte, z.zeile, spiel()->feld(z.spalte, z.zeile)), aus);
        }
        return keinText(aus);
    }
    HRESULT wert(const Ziel& z, BSTR* aus) const {
        return z.art == Ziel::Art::tafel && !bericht_.empty() ? text(bericht_, aus) : keinText(aus);
    }
    HRESULT beschreibung(const Ziel& z, BSTR* aus) const {
        return z.art == Ziel::Art::tafel ? text(naechsterSpieler(spiel()->spieler()), aus)
                                         : keinText(aus);
    }
    HRESULT ohneText(const Ziel&, BSTR* aus) const { return keinText(aus); }
    HRESULT aktion(const Ziel& z, BSTR* aus) const {
        return z.art == Ziel::Art::zelle ? text(setzen, aus) : keinText(aus);
    }
    LONG rolle(const Ziel& z) const {
        switch (z.art) {
        case Ziel::Art::tafel:
            return ROLE_SYSTEM_TABLE;
        case Ziel::Art::reihe:
            return ROLE_SYSTEM_ROW;
        case Ziel::Art::zelle:
            return ROLE_SYSTEM_CELL;
        }
        return ROLE_SYSTEM_CLIENT;
    }
    LONG zustand(const Ziel& z) const {
        LONG stand = IsWindowVisible(brett_) ? 0 : STATE_SYSTEM_INVISIBLE;
        if (z.art != Ziel::Art::zelle) {
            stand |= STATE_SYSTEM_READONLY;
        }
        return stand;
    }
    // A cell's default action is a press on it, played once control is back in the area's
    // message loop: the caller is not kept waiting for the move, and the area treats it as it
    // treats a press of the mouse (ignored while a move runs).
    HRESULT ausfuehren(const Ziel& z) const {
        if (z.art != Ziel::Art::zelle) {
            return DISP_E_MEMBERNOTFOUND;
        }
        return PostMessageW(brett_, spielen, static_cast<WPARAM>(z.spalte),
                            static_cast<LPARAM>(z.zeile))
                   ? S_OK
                   : HRESULT_FROM_WIN32(GetLastError());
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** aus) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* aus) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT kind, IDispatch** aus) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* aus) override;

    // What assistive technology was last told of: the board, its size, the next player, and
    // the last move's report.
    Feld feld_{};
    int groesse_ = 0;
    int spieler_ = 0;
    std::string bericht_;

protected:
    Tafel& tafel() override { return *this; }
    // CHILDID_SELF the table, 1 to groesse its rows, the negative ids its cells.
    std::optional<Ziel> zielVon(const VARIANT& kind) override {
        if (kind.vt != VT_I4) {
            return std::nullopt;
        }
        const LONG id = kind.lVal, n = groesse();
        if (id == CHILDID_SELF) {
            return Ziel{Ziel::Art::tafel};
        }
        if (id >= 1 && id <= n) {
            return Ziel{Ziel::Art::reihe, 0, static_cast<int>(id)};
        }
        if (id < 0 && -static_cast<LONGLONG>(id) <= static_cast<LONGLONG>(n) * n) {
            const int index = static_cast<int>(-static_cast<LONGLONG>(id) - 1);
            return Ziel{Ziel::Art::zelle, index % n + 1, index / n + 1};
        }
        return std::nullopt;
    }
    void kindGeben(long id, VARIANT* aus) override;

private:
    HWND brett_;
    const Brettzugang* zugang_;
};

namespace {

// A row of the board: its cells are its children, by column. It holds the table, and asks it.
class Reihe final : public Zugangsknoten {
public:
    Reihe(Brettzugang::Tafel& tafel, int zeile) : tafel_(tafel), zeile_(zeile) { tafel_.AddRef(); }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        *aus = nullptr;
        if (!verbunden()) {
            return getrennt;
        }
        tafel_.AddRef();
        *aus = &tafel_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        *aus = 0;
        if (!verbunden()) {
            return getrennt;
        }
        *aus = gueltig() ? tafel_.groesse() : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT kind, IDispatch** aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        *aus = nullptr;
        if (!verbunden()) {
            return getrennt;
        }
        const std::optional<Ziel> z = zielVon(kind);
        return z && z->art == Ziel::Art::zelle ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        VariantInit(aus);
        if (!verbunden()) {
            return getrennt;
        }
        const std::optional<Spiel::Zelle> zelle = gueltig() ? tafel_.getroffen(x, y) : std::nullopt;
        if (!zelle || zelle->zeile != zeile_) {
            return S_FALSE;
        }
        aus->vt = VT_I4;
        aus->lVal = zelle->spalte;
        return S_OK;
    }

protected:
    ~Reihe() override { tafel_.Release(); }

    Brettzugang::Tafel& tafel() override { return tafel_; }
    // CHILDID_SELF the row, 1 to groesse its cells. A row the board no longer has names nothing.
    std::optional<Ziel> zielVon(const VARIANT& kind) override {
        if (kind.vt != VT_I4 || !gueltig()) {
            return std::nullopt;
        }
        if (kind.lVal == CHILDID_SELF) {
            return Ziel{Ziel::Art::reihe, 0, zeile_};
        }
        if (kind.lVal >= 1 && kind.lVal <= tafel_.groesse()) {
            return Ziel{Ziel::Art::zelle, static_cast<int>(kind.lVal), zeile_};
        }
        return std::nullopt;
    }
    void kindGeben(long id, VARIANT* aus) override {
        aus->vt = VT_I4;
        aus->lVal = id;
    }

private:
    bool gueltig() const { return zeile_ <= tafel_.groesse(); }

    Brettzugang::Tafel& tafel_;
    int zeile_;
};

} // namespace

// ---- what both objects answer alike ----------------------------------------------------------

bool Zugangsknoten::verbunden() {
    return tafel().angebunden();
}

HRESULT Zugangsknoten::lesen(const VARIANT& kind, BSTR* aus,
                             HRESULT (Brettzugang::Tafel::*was)(const Ziel&, BSTR*) const) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    *aus = nullptr;
    if (!verbunden()) {
        return getrennt;
    }
    const std::optional<Ziel> z = zielVon(kind);
    return z ? (tafel().*was)(*z, aus) : E_INVALIDARG;
}

HRESULT Zugangsknoten::zahl(const VARIANT& kind, VARIANT* aus,
                            LONG (Brettzugang::Tafel::*was)(const Ziel&) const) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    VariantInit(aus);
    if (!verbunden()) {
        return getrennt;
    }
    const std::optional<Ziel> z = zielVon(kind);
    if (!z) {
        return E_INVALIDARG;
    }
    aus->vt = VT_I4;
    aus->lVal = (tafel().*was)(*z);
    return S_OK;
}

HRESULT Zugangsknoten::fehlt(const VARIANT& kind) {
    if (!verbunden()) {
        return getrennt;
    }
    return zielVon(kind) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
}

HRESULT Zugangsknoten::get_accName(VARIANT kind, BSTR* aus) {
    return lesen(kind, aus, &Brettzugang::Tafel::name);
}
HRESULT Zugangsknoten::get_accValue(VARIANT kind, BSTR* aus) {
    return lesen(kind, aus, &Brettzugang::Tafel::wert);
}
HRESULT Zugangsknoten::get_accDescription(VARIANT kind, BSTR* aus) {
    return lesen(kind, aus, &Brettzugang::Tafel::beschreibung);
}
HRESULT Zugangsknoten::get_accHelp(VARIANT kind, BSTR* aus) {
    return lesen(kind, aus, &Brettzugang::Tafel::ohneText);
}
HRESULT Zugangsknoten::get_accKeyboardShortcut(VARIANT kind, BSTR* aus) {
    return lesen(kind, aus, &Brettzugang::Tafel::ohneText);
}
HRESULT Zugangsknoten::get_accDefaultAction(VARIANT kind, BSTR* aus) {
    return lesen(kind, aus, &Brettzugang::Tafel::aktion);
}
HRESULT Zugangsknoten::get_accRole(VARIANT kind, VARIANT* aus) {
    return zahl(kind, aus, &Brettzugang::Tafel::rolle);
}
HRESULT Zugangsknoten::get_accState(VARIANT kind, VARIANT* aus) {
    return zahl(kind, aus, &Brettzugang::Tafel::zustand);
}

HRESULT Zugangsknoten::get_accHelpTopic(BSTR* datei, VARIANT kind, long* thema) {
    if (datei == nullptr || thema == nullptr) {
        return E_POINTER;
    }
    *datei = nullptr;
    *thema = 0;
    return fehlt(kind);
}

// Nothing has the focus or is selected.
HRESULT Zugangsknoten::get_accFocus(VARIANT* aus) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    VariantInit(aus);
    return verbunden() ? S_FALSE : getrennt;
}
HRESULT Zugangsknoten::get_accSelection(VARIANT* aus) {
    return get_accFocus(aus);
}
HRESULT Zugangsknoten::accSelect(long, VARIANT kind) {
    return fehlt(kind);
}
HRESULT Zugangsknoten::put_accName(VARIANT kind, BSTR) {
    return fehlt(kind);
}
HRESULT Zugangsknoten::put_accValue(VARIANT kind, BSTR) {
    return fehlt(kind);
}

HRESULT Zugangsknoten::accDoDefaultAction(VARIANT kind) {
    if (!verbunden()) {
        return getrennt;
    }
    const std::optional<Ziel> z = zielVon(kind);
    return z ? tafel().ausfuehren(*z) : E_INVALIDARG;
}

HRESULT Zugangsknoten::accLocation(long* x, long* y, long* breite, long* hoehe, VARIANT kind) {
    if (x == nullptr || y == nullptr || breite == nullptr || hoehe == nullptr) {
        return E_POINTER;
    }
    *x = *y = *breite = *hoehe = 0;
    if (!verbunden()) {
        return getrennt;
    }
    const std::optional<Ziel> z = zielVon(kind);
    if (!z) {
        return E_INVALIDARG;
    }
    const RECT r = tafel().ort(*z);
    *x = r.left;
    *y = r.top;
    *breite = r.right - r.left;
    *hoehe = r.bottom - r.top;
    return S_OK;
}

// From the object to its first or last child, and from a child to the one after or before it.
// The object's own siblings are its parent's to tell.
HRESULT Zugangsknoten::accNavigate(long richtung, VARIANT start, VARIANT* aus) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    VariantInit(aus);
    if (!verbunden()) {
        return getrennt;
    }
    if (!zielVon(start)) {
        return E_INVALIDARG;
    }
    const long n = tafel().groesse(), von = start.lVal;
    const bool selbst = von == CHILDID_SELF;
    long ziel = 0;
    switch (richtung) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
        if (!selbst) {
            return E_INVALIDARG;
        }
        ziel = richtung == NAVDIR_FIRSTCHILD ? 1 : n;
        break;
    case NAVDIR_NEXT:
    case NAVDIR_PREVIOUS:
        ziel = von + (richtung == NAVDIR_NEXT ? 1 : -1);
        if (selbst || von < 1) {
            return S_FALSE;
        }
        break;
    default:
        return S_FALSE;
    }
    if (ziel < 1 || ziel > n) {
        return S_FALSE;
    }
    kindGeben(ziel, aus);
    return S_OK;
}

// ---- the table's own ----------------------------------------------------------------------------

HRESULT Brettzugang::Tafel::get_accParent(IDispatch** aus) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    *aus = nullptr;
    if (!verbunden()) {
        return getrennt;
    }
    return AccessibleObjectFromWindow(brett_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(aus));
}

HRESULT Brettzugang::Tafel::get_accChildCount(long* aus) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    *aus = 0;
    if (!verbunden()) {
        return getrennt;
    }
    *aus = groesse();
    return S_OK;
}

HRESULT Brettzugang::Tafel::get_accChild(VARIANT kind, IDispatch** aus) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    *aus = nullptr;
    if (!verbunden()) {
        return getrennt;
    }
    const std::optional<Ziel> z = zielVon(kind);
    if (!z || z->art == Ziel::Art::tafel) {
        return E_INVALIDARG;
    }
    if (z->art == Ziel::Art::zelle) {
        return S_FALSE; // a simple element: the table answers for it
    }
    *aus = new Reihe(*this, z->zeile);
    return S_OK;
}

void Brettzugang::Tafel::kindGeben(long id, VARIANT* aus) {
    aus->vt = VT_DISPATCH;
    aus->pdispVal = new Reihe(*this, static_cast<int>(id));
}

// The deepest object under the point that the table hands out: the row of a cell (whose hit test
// gives the cell), or the table itself off the board's cells.
HRESULT Brettzugang::Tafel::accHitTest(long x, long y, VARIANT* aus) {
    if (aus == nullptr) {
        return E_POINTER;
    }
    VariantInit(aus);
    if (!verbunden()) {
        return getrennt;
    }
    const std::optional<Spiel::Zelle> zelle = getroffen(x, y);
    if (!zelle) {
        return S_FALSE;
    }
    if (zelle->spalte == 0) {
        aus->vt = VT_I4;
        aus->lVal = CHILDID_SELF;
    } else {
        kindGeben(zelle->zeile, aus);
    }
    return S_OK;
}

namespace {

// UI Automation's announcement, where Windows has it (uiautomationcore, Windows 10 1709 and
// later). Its values as Windows defines them: NotificationKind_ActionCompleted, and
// NotificationProcessing_MostRecent (a newer report replaces one not yet said).
constexpr int zugBeendet = 2;
constexpr int letzteZaehlt = 3;
using Benachrichtigen = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
using Gastgeber = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);

// The sender of an announcement: the board area's window element, nothing of its own.
class Sprecher final : public Comobjekt<IRawElementProviderSimple> {
public:
    Sprecher(HWND brett, Gastgeber gastgeber) : brett_(brett), gastgeber_(gastgeber) {}

    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        *aus = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                            ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        *aus = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        VariantInit(aus);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** aus) override {
        if (aus == nullptr) {
            return E_POINTER;
        }
        *aus = nullptr;
        return IsWindow(brett_) ? gastgeber_(brett_, aus) : CO_E_OBJNOTCONNECTED;
    }

private:
    bool erkennt(REFIID iid) const override { return iid == IID_IRawElementProviderSimple; }

    HWND brett_;
    Gastgeber gastgeber_;
};

void benachrichtigen(HWND brett, const std::wstring& bericht) {
    HMODULE uia = GetModuleHandleW(L"uiautomationcore.dll");
    if (uia == nullptr) {
        uia = LoadLibraryW(L"uiautomationcore.dll"); // kept for the program's run
    }
    if (uia == nullptr) {
        return;
    }
    const auto melden = reinterpret_cast<Benachrichtigen>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaRaiseNotificationEvent")));
    const auto gastgeber = reinterpret_cast<Gastgeber>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaHostProviderFromHwnd")));
    if (melden == nullptr || gastgeber == nullptr) {
        return;
    }
    BSTR text = SysAllocString(bericht.c_str());
    BSTR art = SysAllocString(L"Folvarix.Zug");
    auto* sprecher = new Sprecher(brett, gastgeber);
    if (text != nullptr && art != nullptr) {
        melden(sprecher, zugBeendet, letzteZaehlt, text, art);
    }
    sprecher->Release();
    SysFreeString(art);
    SysFreeString(text);
}

} // namespace

// ---- Brettzugang ------------------------------------------------------------------------------

Brettzugang::Brettzugang(HWND brett, std::function<const Spiel*()> spiel,
                         std::function<Brettlage(int groesse)> lage)
    : brett_(brett), spiel_(std::move(spiel)), lage_(std::move(lage)),
      tafel_(new Tafel(brett, this)) {
    if (const Spiel* s = spiel_()) {
        tafel_->feld_ = s->feld();
        tafel_->groesse_ = s->groesse();
        tafel_->spieler_ = s->spieler();
    }
}

Brettzugang::~Brettzugang() {
    tafel_->trennen();
    // Remote clients lose the table now; whatever they still call on it fails without reaching
    // it, and its last reference here goes.
    CoDisconnectObject(static_cast<IAccessible*>(tafel_), 0);
    tafel_->Release();
}

LRESULT Brettzugang::objekt(WPARAM w, LPARAM l) {
    if (static_cast<DWORD>(l) == static_cast<DWORD>(OBJID_CLIENT)) {
        return LresultFromObject(IID_IAccessible, w, static_cast<IAccessible*>(tafel_));
    }
    return DefWindowProcW(brett_, WM_GETOBJECT, w, l);
}

void Brettzugang::gezeichnet() {
    const Spiel* s = spiel_();
    if (s == nullptr) {
        return;
    }
    Tafel& t = *tafel_;
    const int n = s->groesse();
    if (n != t.groesse_) {
        NotifyWinEvent(EVENT_OBJECT_REORDER, brett_, OBJID_CLIENT, CHILDID_SELF);
    } else {
        for (int zeile = 1; zeile <= n; ++zeile) {
            for (int spalte = 1; spalte <= n; ++spalte) {
                if (s->feld(spalte, zeile) != t.feld_[spalte][zeile]) {
                    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, brett_, OBJID_CLIENT,
                                   Tafel::zellkennung(n, spalte, zeile));
                }
            }
        }
    }
    if (n != t.groesse_ || s->spieler() != t.spieler_) {
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, brett_, OBJID_CLIENT, CHILDID_SELF);
    }
    t.feld_ = s->feld();
    t.groesse_ = n;
    t.spieler_ = s->spieler();
}

void Brettzugang::ansagen(const std::string& bericht) {
    if (bericht.empty()) {
        return;
    }
    tafel_->bericht_ = bericht;
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, brett_, OBJID_CLIENT, CHILDID_SELF);
    benachrichtigen(brett_, breit(bericht));
}

std::optional<POINT> Brettzugang::zellmitte(int spalte, int zeile) const {
    const Spiel* s = spiel_();
    if (s == nullptr || spalte < 1 || spalte > s->groesse() || zeile < 1 || zeile > s->groesse()) {
        return std::nullopt;
    }
    const Kasten innen = lage_(s->groesse()).inneres(spalte, zeile);
    return POINT{innen.links + innen.breite / 2, innen.oben + innen.hoehe / 2};
}

} // namespace folvarix
