// The Windows program's board as a screen reader finds it: the real folvarix.exe, started once,
// is read from another process through Microsoft Active Accessibility (AccessibleObjectFromWindow
// on the board area), and a cell is played through its default action. Wine 8's UI Automation
// client cannot do that: its Invoke, LegacyIAccessible and Grid patterns are stubs.
#include "zugangslesen.h"

#include <chrono>
#include <gtest/gtest.h>
#include <initguid.h>
#include <oleacc.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

using folvarix::test::kennung;

constexpr int n = 15; // the board's size at the start

// The test's last word on anything the program is to show: a failure, not a wait without end.
constexpr auto frist = std::chrono::seconds(60);

std::wstring programmpfad() {
    std::wstring pfad = L"Z:";
    for (const char c : std::string(FOLVARIX_EXE)) {
        pfad += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    }
    return pfad;
}

// A text of the child `id` of `objekt`, or the failure's code.
struct Text {
    HRESULT ergebnis;
    std::wstring text;
};
template <typename Lesen> Text lesen(IAccessible* objekt, LONG id, Lesen was) {
    BSTR b = nullptr;
    const HRESULT ergebnis = (objekt->*was)(kennung(id), &b);
    Text t{ergebnis, b != nullptr ? std::wstring(b, SysStringLen(b)) : std::wstring()};
    SysFreeString(b);
    return t;
}
std::wstring name(IAccessible* objekt, LONG id) {
    return lesen(objekt, id, &IAccessible::get_accName).text;
}
LONG rolle(IAccessible* objekt, LONG id) {
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(objekt->get_accRole(kennung(id), &r), S_OK);
    return r.vt == VT_I4 ? r.lVal : -1;
}

std::wstring zelle(int spalte, int zeile, const std::wstring& inhalt) {
    return L"Spalte " + std::to_wstring(spalte) + L", Zeile " + std::to_wstring(zeile) + L": " +
           inhalt;
}

// The children of an object, as a screen reader walks them.
std::vector<VARIANT> kinder(IAccessible* objekt) {
    long anzahl = 0;
    EXPECT_EQ(objekt->get_accChildCount(&anzahl), S_OK);
    std::vector<VARIANT> k(static_cast<size_t>(anzahl));
    long erhalten = 0;
    EXPECT_EQ(AccessibleChildren(objekt, 0, anzahl, k.data(), &erhalten), S_OK);
    k.resize(static_cast<size_t>(erhalten));
    return k;
}

void freigeben(std::vector<VARIANT>& k) {
    for (VARIANT& v : k) {
        VariantClear(&v);
    }
}

// Waits until `bedingung` holds, as the program shows it; false at the deadline.
template <typename Bedingung> bool bisGilt(Bedingung bedingung) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct Suche {
    DWORD prozess;
    HWND fenster;
};

BOOL CALLBACK hauptfenster(HWND h, LPARAM l) {
    auto* suche = reinterpret_cast<Suche*>(l);
    DWORD prozess = 0;
    GetWindowThreadProcessId(h, &prozess);
    wchar_t klasse[32] = {};
    GetClassNameW(h, klasse, 32);
    if (prozess == suche->prozess && std::wstring(klasse) == L"FolvarixFenster") {
        suche->fenster = h;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// One start of the program for all cases, which run in the order written: the board read at the
// start, the bad child ids, a move through a cell's default action, and the window's end.
class Brettzugang : public testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        std::wstring befehl = L"\"" + programmpfad() + L"\"";
        ASSERT_TRUE(CreateProcessW(nullptr, befehl.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &start, &prozess_))
            << "folvarix.exe does not start: " << GetLastError();
        WaitForInputIdle(prozess_.hProcess, 60000);
        Suche suche{prozess_.dwProcessId, nullptr};
        ASSERT_TRUE(bisGilt([&] {
            EnumWindows(hauptfenster, reinterpret_cast<LPARAM>(&suche));
            return suche.fenster != nullptr;
        })) << "no main window";
        fenster_ = suche.fenster;
        brett_ = FindWindowExW(fenster_, nullptr, L"FolvarixBrett", nullptr);
        ASSERT_NE(brett_, nullptr);
        ASSERT_EQ(AccessibleObjectFromWindow(brett_, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void**>(&tafel_)),
                  S_OK);
    }
    static void TearDownTestSuite() {
        if (tafel_ != nullptr) {
            tafel_->Release();
        }
        if (prozess_.hProcess != nullptr) {
            if (WaitForSingleObject(prozess_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(prozess_.hProcess, 1);
            }
            CloseHandle(prozess_.hThread);
            CloseHandle(prozess_.hProcess);
        }
        CoUninitialize();
    }
    void SetUp() override {
        if (tafel_ == nullptr) {
            FAIL() << "no board to read";
        }
    }

    // Row `zeile` as the table hands it out.
    static IAccessible* reihe(int zeile) {
        HRESULT ergebnis = E_FAIL;
        IAccessible* r = folvarix::test::kindobjekt(tafel_, zeile, &ergebnis);
        EXPECT_EQ(ergebnis, S_OK);
        return r;
    }

    static PROCESS_INFORMATION prozess_;
    static HWND fenster_;
    static HWND brett_;
    static IAccessible* tafel_;
};

PROCESS_INFORMATION Brettzugang::prozess_{};
HWND Brettzugang::fenster_ = nullptr;
HWND Brettzugang::brett_ = nullptr;
IAccessible* Brettzugang::tafel_ = nullptr;

// A table of n rows of n cells, walked as a screen reader walks it, every cell named by its place
// and content; a cell says what its default action does, and a point on it finds it.
TEST_F(Brettzugang, TableOfRowsOfNamedCells) {
    EXPECT_EQ(rolle(tafel_, CHILDID_SELF), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(name(tafel_, CHILDID_SELF), L"Spielbrett");
    EXPECT_EQ(lesen(tafel_, CHILDID_SELF, &IAccessible::get_accDescription).text,
              L"nächster Spieler: Spieler 1");

    std::vector<VARIANT> reihen = kinder(tafel_);
    ASSERT_EQ(reihen.size(), static_cast<size_t>(n));
    for (int zeile = 1; zeile <= n; ++zeile) {
        const VARIANT& v = reihen[zeile - 1];
        ASSERT_EQ(v.vt, VT_DISPATCH) << "row " << zeile;
        IAccessible* r = nullptr;
        ASSERT_EQ(v.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&r)), S_OK);
        EXPECT_EQ(rolle(r, CHILDID_SELF), ROLE_SYSTEM_ROW);
        EXPECT_EQ(name(r, CHILDID_SELF), L"Zeile " + std::to_wstring(zeile));
        std::vector<VARIANT> zellen = kinder(r);
        ASSERT_EQ(zellen.size(), static_cast<size_t>(n)) << "row " << zeile;
        for (int spalte = 1; spalte <= n; ++spalte) {
            const VARIANT& z = zellen[spalte - 1];
            ASSERT_EQ(z.vt, VT_I4);
            EXPECT_EQ(rolle(r, z.lVal), ROLE_SYSTEM_CELL);
            EXPECT_EQ(name(r, z.lVal), zelle(spalte, zeile, L"leer"));
        }
        EXPECT_EQ(lesen(r, 2, &IAccessible::get_accDefaultAction).text, L"Kugel setzen");
        freigeben(zellen);
        r->Release();
    }
    freigeben(reihen);

    // The middle of cell (2, 3) on the screen: the table's hit test gives row 3, whose hit test
    // gives column 2.
    IAccessible* r3 = reihe(3);
    ASSERT_NE(r3, nullptr);
    long x = 0, y = 0, breite = 0, hoehe = 0;
    ASSERT_EQ(r3->accLocation(&x, &y, &breite, &hoehe, kennung(2)), S_OK);
    EXPECT_EQ(breite, 41);
    EXPECT_EQ(hoehe, 41);
    VARIANT getroffen;
    ASSERT_EQ(tafel_->accHitTest(x + 20, y + 20, &getroffen), S_OK);
    ASSERT_EQ(getroffen.vt, VT_DISPATCH);
    IAccessible* r = nullptr;
    getroffen.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&r));
    VariantClear(&getroffen);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(name(r, CHILDID_SELF), L"Zeile 3");
    ASSERT_EQ(r->accHitTest(x + 20, y + 20, &getroffen), S_OK);
    EXPECT_EQ(getroffen.vt, VT_I4);
    EXPECT_EQ(getroffen.lVal, 2);
    r->Release();
    r3->Release();
}

// A child id that names nothing is refused, whatever it is, and so is an action of what has none.
TEST_F(Brettzugang, BadChildIdsAreRefused) {
    IAccessible* r = reihe(1);
    ASSERT_NE(r, nullptr);
    const struct {
        const char* was;
        IAccessible* objekt;
        LONG id;
    } faelle[] = {
        {"a row past the last", tafel_, n + 1}, {"the cell past the last", tafel_, -(n * n + 1)},
        {"the lowest id", tafel_, LONG_MIN},    {"the highest id", tafel_, LONG_MAX},
        {"a column past the last", r, n + 1},   {"a row's negative id", r, -1},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(lesen(fall.objekt, fall.id, &IAccessible::get_accName).ergebnis, E_INVALIDARG)
            << fall.was;
        VARIANT rolle;
        EXPECT_EQ(fall.objekt->get_accRole(kennung(fall.id), &rolle), E_INVALIDARG) << fall.was;
        long x, y, b, h;
        EXPECT_EQ(fall.objekt->accLocation(&x, &y, &b, &h, kennung(fall.id)), E_INVALIDARG)
            << fall.was;
        EXPECT_EQ(fall.objekt->accDoDefaultAction(kennung(fall.id)), E_INVALIDARG) << fall.was;
    }
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"1");
    BSTR b = nullptr;
    EXPECT_EQ(tafel_->get_accName(text, &b), E_INVALIDARG) << "not a number";
    VariantClear(&text);
    IDispatch* d = nullptr;
    EXPECT_EQ(tafel_->get_accChild(kennung(CHILDID_SELF), &d), E_INVALIDARG);
    EXPECT_EQ(tafel_->accDoDefaultAction(kennung(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(r->accDoDefaultAction(kennung(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
    r->Release();
}

// A cell's default action plays it as a press does: the cell is the first player's, the next
// player is the second, the table's value says what the move did, and the cell reads the same
// under the id that the table's window events give it.
TEST_F(Brettzugang, DefaultActionPlaysTheCell) {
    IAccessible* r = reihe(1);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->accDoDefaultAction(kennung(2)), S_OK);
    const std::wstring gesetzt = zelle(2, 1, L"Spieler 1, 1 Kugel");
    const std::wstring bericht = gesetzt + L". nächster Spieler: Spieler 2";
    EXPECT_TRUE(bisGilt([&] {
        return lesen(tafel_, CHILDID_SELF, &IAccessible::get_accValue).text == bericht;
    })) << "the report is "
        << testing::PrintToString(lesen(tafel_, CHILDID_SELF, &IAccessible::get_accValue).text);
    EXPECT_EQ(name(r, 2), gesetzt);
    EXPECT_EQ(name(tafel_, -2), gesetzt); // -(1 + (zeile - 1) * n + spalte - 1)
    EXPECT_EQ(name(r, 1), zelle(1, 1, L"leer"));
    EXPECT_EQ(name(tafel_, -(n + 2)), zelle(2, 2, L"leer"));
    EXPECT_EQ(lesen(tafel_, CHILDID_SELF, &IAccessible::get_accDescription).text,
              L"nächster Spieler: Spieler 2");
    r->Release();
}

// Once the program has ended, what a client still holds of the board answers with an error and
// takes nothing down.
TEST_F(Brettzugang, TheBoardsObjectsOutliveTheWindow) {
    IAccessible* r = reihe(1);
    ASSERT_NE(r, nullptr);
    PostMessageW(fenster_, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(prozess_.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(prozess_.hProcess, &code);
    EXPECT_EQ(code, 0u);
    for (IAccessible* objekt : {tafel_, r}) {
        BSTR b = nullptr;
        EXPECT_TRUE(FAILED(objekt->get_accName(kennung(CHILDID_SELF), &b)));
        long anzahl = 0;
        EXPECT_TRUE(FAILED(objekt->get_accChildCount(&anzahl)));
    }
    r->Release();
}
