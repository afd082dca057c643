// The main window in Win32: layout in pixels, the handlers, and the engine's host operations.
#include "umurvo.h"

#include "brettansage.h"
#include "brettansicht.h"
#include "brettzugang.h"
#include "formular.h"
#include "text.h"

#include <algorithm>
#include <chrono>
#include <commctrl.h>
#include <exception>
#include <initguid.h>
#include <oleacc.h>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <windowsx.h>

namespace folvarix {

namespace {

constexpr wchar_t fensterklasse[] = L"FolvarixFenster";
constexpr wchar_t brettklasse[] = L"FolvarixBrett";
constexpr wchar_t titel[] = L"Folvarix";
constexpr int programmsymbol = 1; // the icon's resource number (folvarix.rc)

// Control numbers. The menu item's is also the accelerator's: Escape runs "Ende".
enum Kennung : int {
    kD3 = 100,
    kCB8,
    kCB9,
    kMemo2,
    kR4,
    kR4Knopf,
    kR5,
    kR5Knopf,
    kImage2,
    kPB1,
    kEnde = 200,
};

// An error of a paint, shown once the paint is over.
constexpr UINT fehlerNachricht = WM_APP + 1;

// A font at its size in points for the window's dpi (9 pt: 12 px at 96 dpi, 18 px at 144).
HFONT schrift(Massstab massstab, int punkte, bool fett = false) {
    const int pixel = massstab.schrifthoehe(punkte);
    // Verdana is a Windows face; where it is missing the mapper takes a sans-serif one.
    HFONT f = CreateFontW(-pixel, 0, 0, 0, fett ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          VARIABLE_PITCH | FF_SWISS, L"Verdana");
    if (f == nullptr) {
        throw std::runtime_error("Die Schrift Verdana kann nicht angelegt werden.");
    }
    return f;
}

std::wstring fehlertext() {
    try {
        throw;
    } catch (const std::exception& fehler) {
        return breit(fehler.what());
    } catch (...) {
        return L"Unbekannter Fehler";
    }
}

// A box of the left panel or of the score panel, moved into the client area (at 96 dpi).
Kasten imLinken(const Kasten& k) {
    return {formular::murvo.links + k.links, formular::murvo.oben + k.oben, k.breite, k.hoehe};
}
Kasten imSpielstand(const Kasten& k) {
    return imLinken(
        {formular::Panel15.links + k.links, formular::Panel15.oben + k.oben, k.breite, k.hoehe});
}

// The board area, in the client area at 96 dpi.
Kasten brettflaeche() {
    const Kasten& p7 = formular::P7;
    return {p7.links + formular::PB1.links, p7.oben + formular::PB1.oben, formular::PB1.breite,
            formular::PB1.hoehe};
}

// The dpi of the screen the window is on: per monitor where Windows tells it (Windows 10 1607
// and later), else the system's.
int fensterDpi(HWND fenster) {
    using DpiFuerFenster = UINT(WINAPI*)(HWND);
    static const auto dpiFuerFenster = reinterpret_cast<DpiFuerFenster>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiFuerFenster != nullptr) {
        if (const UINT dpi = dpiFuerFenster(fenster); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    HDC bildschirm = GetDC(nullptr);
    const int dpi = bildschirm != nullptr ? GetDeviceCaps(bildschirm, LOGPIXELSY) : 0;
    if (bildschirm != nullptr) {
        ReleaseDC(nullptr, bildschirm);
    }
    return dpi > 0 ? dpi : Massstab::grunddpi;
}

// The message box of a move, open in this thread, is closed as if its OK button were pressed.
BOOL CALLBACK meldungSchliessen(HWND kandidat, LPARAM eigner) {
    wchar_t klasse[16] = {};
    GetClassNameW(kandidat, klasse, 16);
    if (GetWindow(kandidat, GW_OWNER) == reinterpret_cast<HWND>(eigner) &&
        std::wstring_view(klasse) == L"#32770") {
        PostMessageW(kandidat, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

// Names for assistive technology where a control shows no text that names it, as a screen
// reader reads them (Microsoft Active Accessibility's dynamic annotation). Without that service
// the controls keep the names Windows gives them.
class Namensgeber {
public:
    Namensgeber() {
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&dienst_)))) {
            dienst_ = nullptr;
        }
    }
    ~Namensgeber() {
        if (dienst_ != nullptr) {
            dienst_->Release();
        }
    }
    Namensgeber(const Namensgeber&) = delete;
    Namensgeber& operator=(const Namensgeber&) = delete;

    void nennen(HWND steuer, const std::string& name) {
        if (dienst_ != nullptr) {
            const std::wstring n = breit(name);
            dienst_->SetHwndPropStr(steuer, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    PROPID_ACC_NAME, n.c_str());
        }
    }

private:
    IAccPropServices* dienst_ = nullptr;
};

} // namespace

// ---- building the window ----------------------------------------------------------------------

Tnmurvo::Tnmurvo(HINSTANCE programm) : programm_(programm) {
    klassenAnmelden();
    hellgrau_ = CreateSolidBrush(gdifarbe(formular::hellgrau));
    weiss_ = CreateSolidBrush(gdifarbe(weiss));

    // A fixed single border with the system menu and the close button only.
    const DWORD stil = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    MM1 = CreateMenu();
    AppendMenuW(MM1, MF_STRING, kEnde, breit(formular::ende).c_str());
    RECT r{0, 0, formular::breite, formular::hoehe};
    AdjustWindowRectEx(&r, stil, TRUE, 0);
    fenster_ = CreateWindowExW(0, fensterklasse, titel, stil, CW_USEDEFAULT, CW_USEDEFAULT,
                               r.right - r.left, r.bottom - r.top, nullptr, MM1, programm_, this);
    if (fenster_ == nullptr) {
        throw std::runtime_error("Das Fenster kann nicht angelegt werden.");
    }
    ACCEL ende{FVIRTKEY, VK_ESCAPE, kEnde};
    tasten_ = CreateAcceleratorTableW(&ende, 1);
    // Laid out and drawn at the dpi of the screen the window is on; zeigen() gives it its size.
    massstab_ = Massstab(fensterDpi(fenster_));
    schriftenMachen();

    // Creation order is Tab order: Memo2, CB8, CB9, r4, r5, D3. Each of them is a group of its
    // own, so the arrow keys move no focus, as in the Linux window. A label comes right before the
    // control it names, which is where a screen reader looks for its name.
    linkeLeisteBauen();
    spielstandBauen();
    brettBauen();
    platzieren();
    benennen();

    FormCreate();
}

Tnmurvo::~Tnmurvo() {
    if (fenster_ != nullptr) {
        DestroyWindow(fenster_);
    }
    schriftenLoeschen();
    for (HGDIOBJ objekt : {static_cast<HGDIOBJ>(hellgrau_), static_cast<HGDIOBJ>(weiss_)}) {
        if (objekt != nullptr) {
            DeleteObject(objekt);
        }
    }
    if (tasten_ != nullptr) {
        DestroyAcceleratorTable(tasten_);
    }
}

void Tnmurvo::klassenAnmelden() {
    WNDCLASSEXW klasse{};
    klasse.cbSize = sizeof klasse;
    klasse.hInstance = programm_;
    klasse.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    if (GetClassInfoExW(programm_, fensterklasse, &klasse)) {
        return; // a second window of this program run
    }
    klasse.lpfnWndProc = fensterProzedur;
    klasse.lpszClassName = fensterklasse;
    klasse.hIcon =
        static_cast<HICON>(LoadImageW(programm_, MAKEINTRESOURCEW(programmsymbol), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    klasse.hIconSm = static_cast<HICON>(LoadImageW(programm_, MAKEINTRESOURCEW(programmsymbol),
                                                   IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExW(&klasse);

    // The board area: no background of its own, since its picture covers all of it; no double
    // clicks, so a quick second press is a press like the first.
    WNDCLASSEXW brett{};
    brett.cbSize = sizeof brett;
    brett.hInstance = programm_;
    brett.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    brett.lpfnWndProc = brettProzedur;
    brett.lpszClassName = brettklasse;
    RegisterClassExW(&brett);
}

// The fonts at the window's dpi; the ones made for another dpi go once the controls have the new.
void Tnmurvo::schriftenMachen() {
    verdana9_ = schrift(massstab_, 9);
    verdana9fett_ = schrift(massstab_, 9, true);
    verdana8_ = schrift(massstab_, 8);
    verdana10_ = schrift(massstab_, anzeigeSchriftpunkte);
}

void Tnmurvo::schriftenLoeschen() {
    for (HFONT* f : {&verdana9_, &verdana9fett_, &verdana8_, &verdana10_}) {
        if (*f != nullptr) {
            DeleteObject(*f);
            *f = nullptr;
        }
    }
}

// A control without place and font: platzieren() gives it both.
HWND Tnmurvo::steuerelement(const wchar_t* klasse, const std::string& text, DWORD stil,
                            int kennung) {
    HWND h = CreateWindowExW(0, klasse, breit(text).c_str(), WS_CHILD | WS_VISIBLE | stil, 0, 0, 0,
                             0, fenster_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kennung)),
                             programm_, nullptr);
    if (h == nullptr) {
        throw std::runtime_error("Ein Steuerelement des Fensters kann nicht angelegt werden.");
    }
    return h;
}

// A numeric field with up and down buttons. The field cannot be edited (typing, deleting,
// cutting and pasting change nothing); the buttons and the Up and Down keys step it by 1 within
// its range, and a held button repeats.
HWND Tnmurvo::spinEdit(const Kasten& kasten, int kennung, int minimum, int maximum, int wert,
                       HWND& knopf) {
    HWND feld = steuerelement(L"EDIT", std::to_string(wert),
                              WS_TABSTOP | WS_GROUP | ES_LEFT | ES_READONLY | ES_NUMBER, kennung);
    SetWindowLongPtrW(feld, GWL_EXSTYLE, GetWindowLongPtrW(feld, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    SendMessageW(feld, WM_SETFONT, reinterpret_cast<WPARAM>(verdana9_), FALSE);
    SetWindowPos(feld, nullptr, kasten.links, kasten.oben, kasten.breite, kasten.hoehe,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The up-down control takes the right end of the field's box, as wide as Windows makes it
    // for the field at 96 dpi, and steps the field's number. Their boxes as laid out here are
    // kept and scaled like every other box: a second UDM_SETBUDDY would subclass the field anew,
    // above spinProzedur.
    knopf = steuerelement(UPDOWN_CLASSW, "",
                          UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                          kennung + 1);
    SendMessageW(knopf, UDM_SETBUDDY, reinterpret_cast<WPARAM>(feld), 0);
    SendMessageW(knopf, UDM_SETRANGE32, minimum, maximum);
    SendMessageW(knopf, UDM_SETPOS32, 0, wert);
    for (HWND h : {feld, knopf}) {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(HWND_DESKTOP, fenster_, reinterpret_cast<POINT*>(&r), 2);
        drehteile_.push_back({h, {r.left, r.top, r.right - r.left, r.bottom - r.top}});
    }
    // Subclassed after the up-down control took the field, so this sees the field's input first.
    SetWindowSubclass(feld, spinProzedur, 0, 0);
    SetWindowSubclass(knopf, drehknopfProzedur, 0, 0);
    return feld;
}

void Tnmurvo::linkeLeisteBauen() {
    std::string regeln;
    for (const char* zeile : formular::regeln) {
        regeln += regeln.empty() ? zeile : std::string("\r\n") + zeile;
    }
    // Read-only, without border and scroll bars; lines wider than the box wrap at word
    // boundaries.
    Memo2 =
        steuerelement(L"EDIT", regeln, WS_TABSTOP | WS_GROUP | ES_MULTILINE | ES_READONLY, kMemo2);
    SetWindowSubclass(Memo2, regelnProzedur, 0, 0);
    // The focus starts on the rules text, the first control in Tab order, as in the Linux
    // window; the window's activation gives it there.
    fokus_ = Memo2;

    const auto knopf = [&](const char* text, DWORD stil, int kennung) {
        return steuerelement(L"BUTTON", text, WS_TABSTOP | WS_GROUP | stil, kennung);
    };
    CB8 = knopf(formular::animation, BS_AUTOCHECKBOX, kCB8);
    CB9 = knopf(formular::computergegner, BS_AUTOCHECKBOX, kCB9);

    const auto beschriftung = [&](const char* text) {
        return steuerelement(L"STATIC", text, SS_LEFT | SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0);
    };
    L1 = beschriftung(formular::spielfeld);
    wert4_ = groessteGroesse;
    r4 = spinEdit(imLinken(formular::r4), kR4, kleinsteGroesse, groessteGroesse, wert4_, r4knopf);
    L0 = beschriftung(formular::spieler);
    wert5_ = formular::startSpielerzahl;
    r5 = spinEdit(imLinken(formular::r5), kR5, wenigsteSpieler, meisteSpieler, wert5_, r5knopf);

    D3 = knopf(formular::neuesSpiel, BS_PUSHBUTTON, kD3);
    SetWindowSubclass(D3, knopfProzedur, 0, 0);
}

void Tnmurvo::spielstandBauen() {
    Panel16 =
        steuerelement(L"STATIC", formular::spielstand, SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0);
    Image2 = steuerelement(L"STATIC", formular::legendeName, SS_OWNERDRAW, kImage2);

    HWND* labels[] = {&L2, &L4, &L5, &L6, &L7, &L8};
    HWND* bars[] = {&Pr1, &Pr2, &Pr3, &Pr4, &Pr5, &Pr6};
    for (int k = 1; k <= meisteSpieler; ++k) {
        beschriftungen_[k] =
            steuerelement(L"STATIC", "", SS_LEFT | SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0);
        balken_[k] = steuerelement(PROGRESS_CLASSW, "", PBS_SMOOTH, 0);
        SendMessageW(balken_[k], PBM_SETRANGE32, 0, 100);
        SendMessageW(balken_[k], PBM_SETPOS, 0, 0);
        *labels[k - 1] = beschriftungen_[k];
        *bars[k - 1] = balken_[k];
    }
}

void Tnmurvo::brettBauen() {
    PB1 = CreateWindowExW(0, brettklasse, breit(formular::brettName).c_str(), WS_CHILD | WS_VISIBLE,
                          0, 0, 0, 0, fenster_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPB1)),
                          programm_, this);
    if (PB1 == nullptr) {
        throw std::runtime_error("Das Spielbrett kann nicht angelegt werden.");
    }
    zugang_ = std::make_unique<Brettzugang>(
        PB1, [this]() -> const Spiel* { return spiel_ ? &*spiel_ : nullptr; },
        [this](int groesse) { return Brettlage(massstab_, brettflaeche(), groesse); });
}

// Every control at its place of the form and in its font, both at the window's dpi: the form's
// 96-dpi boxes in the client area, each through the one rounding rule (Massstab).
void Tnmurvo::platzieren() {
    const auto setzen = [&](HWND h, const Kasten& imFenster, HFONT schrift) {
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(schrift), FALSE);
        const Kasten k = massstab_.kasten(imFenster);
        SetWindowPos(h, nullptr, k.links, k.oben, k.breite, k.hoehe, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    setzen(Memo2, imLinken(formular::Memo2), verdana8_);
    // The text's margin, 4 px at 96 dpi, whatever the font says.
    SendMessageW(Memo2, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(massstab_.px(4), 0));
    setzen(CB8, imLinken(formular::CB8), verdana9_);
    setzen(CB9, imLinken(formular::CB9), verdana9_);
    setzen(L1, imLinken(formular::L1), verdana9_);
    setzen(L0, imLinken(formular::L0), verdana9_);
    setzen(D3, imLinken(formular::D3), verdana9_);
    for (const auto& [steuer, kasten] : drehteile_) {
        setzen(steuer, kasten, verdana9_);
    }

    setzen(Panel16, imSpielstand(formular::Panel16), verdana9fett_);
    setzen(Image2, imSpielstand(formular::Image2), verdana9_);
    for (int k = 1; k <= meisteSpieler; ++k) {
        // A label is as wide as the widest count, up to its bar: it shows no more than its text
        // on the panel's colour, as one sized to its text would.
        const Kasten l = imSpielstand(formular::beschriftung(k));
        const Kasten b = imSpielstand(formular::balken(k));
        setzen(beschriftungen_[k], {l.links, l.oben, b.links - 2 - l.links, l.hoehe}, verdana9_);
        setzen(balken_[k], b, verdana9_);
    }

    setzen(PB1, brettflaeche(), verdana10_);
}

// The board at the window's dpi, in the board area's pixels.
Brettlage Tnmurvo::brettlage() const {
    return Brettlage(massstab_, brettflaeche(), spiel_->groesse());
}

// The window moved to a screen of another dpi, or the screen's scale changed: every control,
// font and picture anew at the new one.
void Tnmurvo::massstabSetzen(Massstab massstab) {
    if (massstab == massstab_) {
        return;
    }
    massstab_ = massstab;
    HFONT alt[] = {verdana9_, verdana9fett_, verdana8_, verdana10_};
    schriftenMachen();
    platzieren();
    for (HFONT f : alt) {
        DeleteObject(f);
    }
    RedrawWindow(fenster_, nullptr, nullptr,
                 RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Names for a screen reader where the control's own text, or the label before it, is not one.
void Tnmurvo::benennen() {
    Namensgeber namen;
    namen.nennen(Memo2, formular::regelnName);
    namen.nennen(r4, formular::spielfeld);
    namen.nennen(r5, formular::spieler);
    namen.nennen(Panel16, formular::spielstandName);
    namen.nennen(Image2, formular::legendeName);
    for (int k = 1; k <= meisteSpieler; ++k) {
        namen.nennen(balken_[k], formular::spielername(k));
    }
}

void Tnmurvo::zeigen() {
    groesseAnpassen();
    // In the middle of the screen's work area.
    RECT aussen;
    GetWindowRect(fenster_, &aussen);
    const int breite = aussen.right - aussen.left;
    const int hoehe = aussen.bottom - aussen.top;
    MONITORINFO bildschirm{};
    bildschirm.cbSize = sizeof bildschirm;
    GetMonitorInfoW(MonitorFromWindow(fenster_, MONITOR_DEFAULTTOPRIMARY), &bildschirm);
    const RECT& a = bildschirm.rcWork;
    SetWindowPos(fenster_, nullptr, a.left + (a.right - a.left - breite) / 2,
                 a.top + (a.bottom - a.top - hoehe) / 2, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    ShowWindow(fenster_, SW_SHOW);
    // Active at once, so that Escape reaches it, also where no window manager activates it.
    SetForegroundWindow(fenster_);
    UpdateWindow(fenster_);
}

// The client area is the form's 945 x 673 at the window's dpi, below the menu bar, whatever the
// frame's metrics; the window keeps its place.
void Tnmurvo::groesseAnpassen() {
    RECT innen;
    RECT aussen;
    GetClientRect(fenster_, &innen);
    GetWindowRect(fenster_, &aussen);
    const int breite = aussen.right - aussen.left + massstab_.px(formular::breite) - innen.right;
    const int hoehe = aussen.bottom - aussen.top + massstab_.px(formular::hoehe) - innen.bottom;
    if (breite != aussen.right - aussen.left || hoehe != aussen.bottom - aussen.top) {
        SetWindowPos(fenster_, nullptr, 0, 0, breite, hoehe,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

// ---- messages -----------------------------------------------------------------------------------

void Tnmurvo::verteilen(MSG& nachricht) {
    if (fenster_ != nullptr && (TranslateAcceleratorW(fenster_, tasten_, &nachricht) ||
                                eigeneTaste(nachricht) || IsDialogMessageW(fenster_, &nachricht))) {
        return;
    }
    TranslateMessage(&nachricht);
    DispatchMessageW(&nachricht);
}

// One step of a spin edit's value, as a press on its up-down button makes it. The keys do not go
// to the up-down control: it takes no keys with Alt held, and under Wine, after a press on its
// buttons, it steps once more by itself half a second after a key.
void Tnmurvo::drehen(HWND knopf, int richtung) {
    int unten = 0, oben = 0;
    SendMessageW(knopf, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&unten),
                 reinterpret_cast<LPARAM>(&oben));
    const int vorher = static_cast<int>(SendMessageW(knopf, UDM_GETPOS32, 0, 0));
    const int nachher = std::clamp(vorher + richtung, unten, oben);
    if (nachher != vorher) {
        SendMessageW(knopf, UDM_SETPOS32, 0, nachher);
        spinGeaendert(knopf);
    }
}

// The focus to the next control in Tab order, or the one before, as the dialog manager moves it
// by Tab: a spin edit it reaches shows its value selected.
void Tnmurvo::fokusWeiter(bool zurueck) {
    HWND naechstes = GetNextDlgTabItem(fenster_, GetFocus(), zurueck);
    if (naechstes == nullptr) {
        return;
    }
    if ((SendMessageW(naechstes, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessageW(naechstes, EM_SETSEL, 0, -1);
    }
    SetFocus(naechstes);
}

// Keys the dialog manager would take otherwise than the Linux window does. True when the key is
// done with.
bool Tnmurvo::eigeneTaste(const MSG& nachricht) {
    // With Alt held a key comes as a system key.
    if (nachricht.message != WM_KEYDOWN && nachricht.message != WM_SYSKEYDOWN) {
        return false;
    }
    const bool alt = nachricht.message == WM_SYSKEYDOWN;
    const bool strg = GetKeyState(VK_CONTROL) < 0;
    HWND fokus = GetFocus();
    switch (nachricht.wParam) {
    case VK_TAB:
        return strg && !alt; // Ctrl+Tab moves the focus nowhere
    case VK_ESCAPE:
        // Escape alone ends the program (the accelerator); with Shift or Ctrl held it does
        // nothing, where the dialog manager would take it for Cancel.
        return !alt && (strg || GetKeyState(VK_SHIFT) < 0);
    case VK_RETURN:
        // Enter clicks the focused button also with Alt held.
        if (alt && fokus == D3) {
            Button3click();
            return true;
        }
        return false;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // In a spin edit Up and Down step the value, with any modifier held.
        if ((fokus == r4 || fokus == r5) &&
            (nachricht.wParam == VK_UP || nachricht.wParam == VK_DOWN)) {
            drehen(fokus == r4 ? r4knopf : r5knopf, nachricht.wParam == VK_UP ? 1 : -1);
            return true;
        }
        // On a check box or the button, the arrows move the focus back or on in Tab order, with
        // any modifier held.
        if (fokus != CB8 && fokus != CB9 && fokus != D3) {
            return false;
        }
        SendMessageW(fenster_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        fokusWeiter(nachricht.wParam == VK_LEFT || nachricht.wParam == VK_UP);
        return true;
    }
    default:
        return false;
    }
}

// Processes every message waiting now, without waiting for new ones. False once the program is
// to end: the quit message goes back into the queue for the main loop.
bool Tnmurvo::anstehendeAbarbeiten() {
    MSG nachricht;
    while (PeekMessageW(&nachricht, nullptr, 0, 0, PM_REMOVE)) {
        if (nachricht.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(nachricht.wParam));
            return false;
        }
        verteilen(nachricht);
    }
    return true;
}

// An error that escapes a handler is shown, and the message loop goes on: C++ exceptions must
// not pass through the window system's frames.
LRESULT CALLBACK Tnmurvo::fensterProzedur(HWND h, UINT art, WPARAM w, LPARAM l) {
    if (art == WM_NCCREATE) {
        auto* fenster = static_cast<Tnmurvo*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        fenster->fenster_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fenster));
    }
    auto* fenster = reinterpret_cast<Tnmurvo*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (fenster == nullptr) {
        return DefWindowProcW(h, art, w, l);
    }
    try {
        return fenster->fensterNachricht(art, w, l);
    } catch (...) {
        fenster->fehlerZeigen();
        return 0;
    }
}

LRESULT Tnmurvo::fensterNachricht(UINT art, WPARAM w, LPARAM l) {
    switch (art) {
    case WM_COMMAND:
        befehl(LOWORD(w), HIWORD(w));
        return 0;
    case WM_VSCROLL:
        if (LOWORD(w) == SB_THUMBPOSITION) {
            spinGeaendert(reinterpret_cast<HWND>(l));
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        return steuerfarbe(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
    case WM_DRAWITEM:
        if (w == kImage2) {
            legendeMalen(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
            return TRUE;
        }
        break;
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT:
        // Also what a control in the visual style shows behind its own transparent parts.
        hintergrundMalen(reinterpret_cast<HDC>(w));
        return 1;
    case WM_NEXTDLGCTL:
        // A read-only multi-line edit asks its parent to move on when it gets Tab; a plain
        // window ignores that, which would trap Tab in the rules text.
        if (LOWORD(l) == 0) {
            fokusWeiter(w != 0);
        }
        return 0;
    case WM_ACTIVATE:
        // The focus goes back to the control that had it when the window was left.
        if (LOWORD(w) == WA_INACTIVE) {
            HWND fokus = GetFocus();
            fokus_ = fokus != nullptr && IsChild(fenster_, fokus) ? fokus : nullptr;
        } else if (fokus_ != nullptr && IsWindow(fokus_)) {
            SetFocus(fokus_);
            return 0;
        }
        break;
    case fehlerNachricht:
        if (!spaeterFehler_.empty()) {
            const std::wstring text = std::exchange(spaeterFehler_, std::wstring());
            MessageBoxW(fenster_, text.c_str(), titel, MB_OK | MB_ICONERROR);
        }
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests the window's new place and size at the new dpi: taken, then the
        // client area made exactly the form's at that dpi, should the frame round otherwise.
        massstabSetzen(Massstab(HIWORD(w)));
        const RECT& vorschlag = *reinterpret_cast<const RECT*>(l);
        SetWindowPos(fenster_, nullptr, vorschlag.left, vorschlag.top,
                     vorschlag.right - vorschlag.left, vorschlag.bottom - vorschlag.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        groesseAnpassen();
        return 0;
    }
    case WM_CLOSE:
        schliessen();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(fenster_, GWLP_USERDATA, 0);
        fenster_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(fenster_, art, w, l);
}

void Tnmurvo::befehl(int kennung, int meldungsart) {
    switch (kennung) {
    case kEnde:
    case IDCANCEL: // Escape alone, should the dialog manager see it before the accelerator
        S3Click();
        break;
    case kD3:
        if (meldungsart == BN_CLICKED) {
            Button3click();
        }
        break;
    case IDOK: // Enter: it clicks the button while the button has the focus
        if (GetFocus() == D3) {
            Button3click();
        }
        break;
    default:
        break; // the check boxes have no handler: the engine asks for their state
    }
}

// The panels: the client area white, the left side light grey.
void Tnmurvo::hintergrundMalen(HDC dc) {
    RECT alles;
    GetClientRect(fenster_, &alles);
    FillRect(dc, &alles, weiss_);
    const Kasten m = massstab_.kasten(formular::murvo);
    RECT links{m.links, m.oben, m.links + m.breite, m.oben + m.hoehe};
    FillRect(dc, &links, hellgrau_);
}

// Labels, check boxes and the rules text lie on the light grey panels; the heading is navy; the
// spin edits' fields are white like any field one can step.
LRESULT Tnmurvo::steuerfarbe(HDC dc, HWND steuer) {
    if (steuer == r4 || steuer == r5) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    SetBkColor(dc, gdifarbe(formular::hellgrau));
    SetTextColor(dc, gdifarbe(steuer == Panel16 ? formular::navy : schwarz));
    return reinterpret_cast<LRESULT>(hellgrau_);
}

void Tnmurvo::legendeMalen(const DRAWITEMSTRUCT& was) {
    FillRect(was.hDC, &was.rcItem, hellgrau_);
    const Kasten ort = imSpielstand(formular::Image2);
    folvarix::legendeMalen(was.hDC, was.rcItem.left, was.rcItem.top, massstab_,
                           {ort.links, ort.oben});
}

// The up-down control reports every press, also one at the end of its range that changes
// nothing: only an actual change of the value starts a new game.
void Tnmurvo::spinGeaendert(HWND knopf) {
    const int wert = static_cast<int>(SendMessageW(knopf, UDM_GETPOS32, 0, 0));
    if (knopf == r4knopf && wert != wert4_) {
        wert4_ = wert;
        TrackBar4Change(wert);
    } else if (knopf == r5knopf && wert != wert5_) {
        wert5_ = wert;
        TrackBar5Change(wert);
    }
}

LRESULT CALLBACK Tnmurvo::regelnProzedur(HWND h, UINT art, WPARAM w, LPARAM l, UINT_PTR,
                                         DWORD_PTR) {
    if (art == WM_LBUTTONDBLCLK) {
        SetFocus(h); // see spinProzedur
    }
    LRESULT ergebnis = DefSubclassProc(h, art, w, l);
    if (art != WM_GETDLGCODE) {
        return ergebnis;
    }
    // Reached by Tab, the rules text shows no selection, as in the Linux window: the dialog
    // manager selects all of an edit that says it has one.
    ergebnis &= ~DLGC_HASSETSEL;
    // Tab is the dialog manager's, which moves the focus on: a multi-line edit would keep it.
    const auto* nachricht = reinterpret_cast<const MSG*>(l);
    if (nachricht != nullptr && nachricht->message == WM_KEYDOWN && nachricht->wParam == VK_TAB) {
        ergebnis &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    }
    return ergebnis;
}

// The wheel steps no value over the up-down buttons either, as over the field (spinProzedur).
LRESULT CALLBACK Tnmurvo::drehknopfProzedur(HWND h, UINT art, WPARAM w, LPARAM l, UINT_PTR,
                                            DWORD_PTR) {
    return art == WM_MOUSEWHEEL ? 0 : DefSubclassProc(h, art, w, l);
}

// The button looks the default one (Enter clicks it) while it has the focus, and only then: the
// window has no default button of its own, and the dialog manager makes a button the default when
// Tab reaches it but not always plain again when the focus leaves it.
LRESULT CALLBACK Tnmurvo::knopfProzedur(HWND h, UINT art, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    if (art == WM_SETFOCUS || art == WM_KILLFOCUS) {
        SendMessageW(h, BM_SETSTYLE, art == WM_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    return DefSubclassProc(h, art, w, l);
}

LRESULT CALLBACK Tnmurvo::spinProzedur(HWND h, UINT art, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    switch (art) {
    case WM_MOUSEWHEEL: // the wheel does not step
    case WM_CONTEXTMENU:
        return 0;
    case WM_LBUTTONDBLCLK:
        // A press into the field gives it the focus, as in the Linux window, also when it is the
        // second of a double click whose first went to the field before the focus moved on: an
        // edit takes the focus only on the first.
        SetFocus(h);
        return DefSubclassProc(h, art, w, l);
    default:
        return DefSubclassProc(h, art, w, l);
    }
}

// ---- the board area -----------------------------------------------------------------------------

LRESULT CALLBACK Tnmurvo::brettProzedur(HWND h, UINT art, WPARAM w, LPARAM l) {
    if (art == WM_NCCREATE) {
        SetWindowLongPtrW(
            h, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    auto* fenster = reinterpret_cast<Tnmurvo*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (fenster == nullptr) {
        return DefWindowProcW(h, art, w, l);
    }
    try {
        return fenster->brettNachricht(h, art, w, l);
    } catch (...) {
        fenster->fehlerZeigen();
        return 0;
    }
}

LRESULT Tnmurvo::brettNachricht(HWND brett, UINT art, WPARAM w, LPARAM l) {
    switch (art) {
    case WM_ERASEBKGND:
        return 1; // the picture covers the whole area
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(brett, &ps);
        try {
            PB1Paint(dc);
        } catch (...) {
            // No box inside a paint: it is shown once the paint is over.
            spaeterFehler_ = fehlertext();
            PostMessageW(fenster_, fehlerNachricht, 0, 0);
        }
        EndPaint(brett, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        PB1MouseDown(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return 0;
    case WM_XBUTTONDOWN:
        PB1MouseDown(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return TRUE;
    case Brettzugang::spielen: // a cell's default action: a press on the cell
        if (zugang_) {
            if (const auto mitte = zugang_->zellmitte(static_cast<int>(w), static_cast<int>(l))) {
                PB1MouseDown(mitte->x, mitte->y);
            }
        }
        return 0;
    case WM_GETOBJECT:
        if (zugang_) {
            return zugang_->objekt(w, l);
        }
        break;
    case WM_DESTROY:
        zugang_.reset();
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrW(brett, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(brett, art, w, l);
}

// ---- handlers -----------------------------------------------------------------------------------

void Tnmurvo::FormCreate() {
    spiel_.emplace(*this);
}

void Tnmurvo::S3Click() {
    SendMessageW(fenster_, WM_CLOSE, 0, 0);
}

void Tnmurvo::PB1Paint(HDC ziel) {
    bildZeigen(ziel);
    punkteZeigen();
}

void Tnmurvo::PB1MouseDown(int x, int y) {
    if (ablauf_.laeuft()) {
        return; // one move at a time: a press while a move runs is ignored
    }
    const auto [spalte, zeile] = brettlage().feldbestimmen(x, y);
    // What the move did is told to a listening screen reader once it is over, the computer's
    // moves after it included.
    const Zugstand vorher = zugstand(*spiel_);
    const int meldungenVorher = meldungen_;
    ablauf_.beginnen();
    try {
        spiel_->ziehen(spalte, zeile);
    } catch (...) {
        // The error box shows it; the next press starts an ordinary move, and a close asked for
        // during the move still happens.
        if (zugBeenden() == Zugablauf::Danach::schliessen) {
            schliessenNachDemZug();
        }
        throw;
    }
    if (!ablauf_.verworfen() && zugang_) {
        zugang_->ansagen(zugbericht(vorher, *spiel_, spalte, zeile, meldungen_ != meldungenVorher));
    }
    nachDemZug();
}

// A close asked for during a move waits for the move's end, which comes at once since the rest
// of the move runs unseen.
void Tnmurvo::schliessen() {
    if (ablauf_.laeuft()) {
        zugVerwerfen(Zugablauf::Danach::schliessen);
        return;
    }
    DestroyWindow(fenster_);
}

// New game or close requested during the move: the rest of the move runs at once and unseen. An
// animated step's pause sees it and ends; an open message box is closed.
void Tnmurvo::zugVerwerfen(Zugablauf::Danach danach) {
    ablauf_.verwerfen(danach);
    if (zeigtMeldung_) {
        EnumThreadWindows(GetCurrentThreadId(), meldungSchliessen,
                          reinterpret_cast<LPARAM>(fenster_));
    }
}

Zugablauf::Danach Tnmurvo::zugBeenden() {
    animiertesBild_ = false;
    return ablauf_.beenden();
}

// The close comes once the handler that ran the move has returned.
void Tnmurvo::schliessenNachDemZug() {
    PostMessageW(fenster_, WM_CLOSE, 0, 0);
}

void Tnmurvo::fehlerZeigen() {
    const std::wstring text = fehlertext();
    MessageBoxW(fenster_, text.c_str(), titel, MB_OK | MB_ICONERROR);
}

// ---- host operations ----------------------------------------------------------------------------

void Tnmurvo::zeichnen() {
    if (ablauf_.verworfen()) {
        return;
    }
    HDC ziel = GetDC(PB1);
    if (ziel == nullptr) {
        throw std::runtime_error("Das Spielbrett kann nicht gezeichnet werden.");
    }
    try {
        bildZeigen(ziel);
    } catch (...) {
        ReleaseDC(PB1, ziel);
        throw;
    }
    ReleaseDC(PB1, ziel);
    punkteZeigen();

    if (animiertesBild_) {
        animiertesBild_ = false;
        animationsPause();
    }
}

// The whole picture is made off screen and copied onto the board area in one piece, so the
// area never shows a board half drawn.
void Tnmurvo::bildZeigen(HDC ziel) {
    RECT flaeche;
    GetClientRect(PB1, &flaeche);
    const Bild bild(ziel, flaeche.right, flaeche.bottom);
    stand_ = brettmalen(bild.dc(), brettlage(), spiel_->feld(), spiel_->groesse(),
                        spiel_->spieler(), verdana10_);
    bild.kopieren(ziel);
    if (zugang_) {
        zugang_->gezeichnet();
    }
}

void Tnmurvo::punkteZeigen() {
    for (int k = 1; k <= meisteSpieler; ++k) {
        if (stand_.balken) {
            // A cell of 4 to 6 balls counts fully but shows three, so a share can pass 100.
            balkenSetzen(k, std::min((*stand_.balken)[k], 100));
        }
        const std::wstring text = breit(stand_.beschriftung[k]);
        wchar_t alt[16] = {};
        GetWindowTextW(beschriftungen_[k], alt, 16);
        if (text != alt) {
            SetWindowTextW(beschriftungen_[k], text.c_str());
            UpdateWindow(beschriftungen_[k]);
        }
    }
}

// A changed bar is on the screen with the board. A bar in the system's visual style grows by an
// animation of its own, but goes back at once: so it is set one step past its new position first
// and then back to it.
void Tnmurvo::balkenSetzen(int k, int wert) {
    HWND b = balken_[k];
    if (balkenstand_[k] == wert) {
        return;
    }
    if (wert > balkenstand_[k]) {
        SendMessageW(b, PBM_SETRANGE32, 0, 101);
        SendMessageW(b, PBM_SETPOS, wert + 1, 0);
        SendMessageW(b, PBM_SETPOS, wert, 0);
        SendMessageW(b, PBM_SETRANGE32, 0, 100);
    }
    SendMessageW(b, PBM_SETPOS, wert, 0);
    balkenstand_[k] = wert;
    UpdateWindow(b);
}

// An animated step stays on screen for animationstakt ms, while window messages are processed. A
// discarded move, or clearing "Animation", ends the pause at once.
void Tnmurvo::animationsPause() {
    using namespace std::chrono;
    const auto ende = steady_clock::now() + milliseconds(animationstakt);
    while (!ablauf_.verworfen() && IsDlgButtonChecked(fenster_, kCB8) == BST_CHECKED) {
        const auto rest = duration_cast<milliseconds>(ende - steady_clock::now()).count();
        if (rest <= 0) {
            break;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(rest) + 1, QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        if (!anstehendeAbarbeiten()) {
            break;
        }
    }
}

// A modal box with the program's name as caption, the text, no icon and one OK button, which
// Enter and Escape press too. Windows centres it on the screen.
void Tnmurvo::meldung(const std::string& text) {
    if (ablauf_.verworfen()) {
        return;
    }
    zeigtMeldung_ = true;
    ++meldungen_;
    MessageBoxW(fenster_, breit(text).c_str(), titel, MB_OK);
    zeigtMeldung_ = false;
}

void Tnmurvo::ereignisse() {
    if (ablauf_.verworfen()) {
        return;
    }
    anstehendeAbarbeiten();
}

bool Tnmurvo::animation() {
    animiertesBild_ = !ablauf_.verworfen() && IsDlgButtonChecked(fenster_, kCB8) == BST_CHECKED;
    return animiertesBild_;
}

bool Tnmurvo::computergegner() {
    return !ablauf_.verworfen() && IsDlgButtonChecked(fenster_, kCB9) == BST_CHECKED;
}

} // namespace folvarix
