// The board's accessible objects in the program's own process, over a window and a game of the
// test's: what a cell's default action asks of the board area, the window events after a
// drawing, a board that shrinks under a row held by a client, and the objects after the window.
#include "brettzugang.h"
#include "zugangslesen.h"

#include <gtest/gtest.h>
#include <initguid.h>
#include <memory>
#include <oleacc.h>
#include <vector>
#include <windows.h>

using namespace folvarix;
using folvarix::test::kennung;
using folvarix::test::kindobjekt;

namespace {

class Stille : public Host {
public:
    void zeichnen() override {}
    void meldung(const std::string&) override {}
    void ereignisse() override {}
    bool animation() override { return false; }
    bool computergegner() override { return false; }
};

std::wstring name(IAccessible* objekt, LONG id) {
    BSTR b = nullptr;
    EXPECT_EQ(objekt->get_accName(kennung(id), &b), S_OK) << "child " << id;
    std::wstring text = b != nullptr ? b : L"";
    SysFreeString(b);
    return text;
}

Brettzugang* zugang = nullptr; // the board area's, for its window procedure

LRESULT CALLBACK flaeche(HWND h, UINT art, WPARAM w, LPARAM l) {
    if (art == WM_GETOBJECT && zugang != nullptr) {
        return zugang->objekt(w, l);
    }
    return DefWindowProcW(h, art, w, l);
}

// The window events of the board area, as the window and child id they name.
struct Ereignis {
    DWORD art;
    HWND fenster;
    LONG objekt;
    LONG kind;
};
std::vector<Ereignis> ereignisse;

HWND beobachtet = nullptr;

void CALLBACK mitschreiben(HWINEVENTHOOK, DWORD art, HWND h, LONG objekt, LONG kind, DWORD, DWORD) {
    if (h == beobachtet) {
        ereignisse.push_back({art, h, objekt, kind});
    }
}

} // namespace

class BrettzugangImProzess : public testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WNDCLASSW klasse{};
        klasse.lpfnWndProc = flaeche;
        klasse.hInstance = GetModuleHandleW(nullptr);
        klasse.lpszClassName = L"FolvarixBrettTest";
        RegisterClassW(&klasse);
        // The size of the program's board area.
        brett_ = CreateWindowExW(0, klasse.lpszClassName, L"", WS_POPUP, 0, 0, 617, 617, nullptr,
                                 nullptr, klasse.hInstance, nullptr);
        ASSERT_NE(brett_, nullptr);
        zugang_ = std::make_unique<Brettzugang>(
            brett_, [this] { return &spiel_; },
            [](int n) {
                return Brettlage(Massstab(), {0, 0, 617, 617}, n);
            });
        zugang = zugang_.get();
        ASSERT_EQ(AccessibleObjectFromWindow(brett_, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void**>(&tafel_)),
                  S_OK);
    }
    void TearDown() override {
        zugang = nullptr;
        zugang_.reset();
        if (tafel_ != nullptr) {
            tafel_->Release();
        }
        DestroyWindow(brett_);
        CoUninitialize();
    }

    IAccessible* reihe(int zeile) {
        HRESULT ergebnis = E_FAIL;
        IAccessible* r = kindobjekt(tafel_, zeile, &ergebnis);
        EXPECT_EQ(ergebnis, S_OK);
        return r;
    }

    Stille host_;
    Spiel spiel_{host_};
    HWND brett_ = nullptr;
    std::unique_ptr<Brettzugang> zugang_;
    IAccessible* tafel_ = nullptr;
};

// A cell's default action asks the board area to play that cell, by a message; the area plays it
// as a press on the centre that zellmitte gives, and that point lies in the cell's square.
TEST_F(BrettzugangImProzess, DefaultActionAsksTheAreaToPlayTheCell) {
    IAccessible* r = reihe(7);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->accDoDefaultAction(kennung(4)), S_OK);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, brett_, Brettzugang::spielen, Brettzugang::spielen, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_EQ(m.lParam, 7);
    const std::optional<POINT> mitte = zugang_->zellmitte(4, 7);
    ASSERT_TRUE(mitte);
    long x, y, b, h;
    ASSERT_EQ(r->accLocation(&x, &y, &b, &h, kennung(4)), S_OK);
    POINT p = *mitte;
    ClientToScreen(brett_, &p);
    EXPECT_TRUE(p.x > x && p.x < x + b && p.y > y && p.y < y + h);
    for (const auto& [spalte, zeile] : {std::pair{0, 1}, {1, 0}, {16, 1}, {1, 16}}) {
        EXPECT_FALSE(zugang_->zellmitte(spalte, zeile)) << spalte << ", " << zeile;
    }
    r->Release();
}

// After a drawing, a cell changed is told by its name's change under the table's negative id,
// which names that cell; a new player by the description's; nothing unchanged is told.
TEST_F(BrettzugangImProzess, ADrawingTellsWhatChanged) {
    ereignisse.clear();
    beobachtet = brett_;
    HWINEVENTHOOK haken = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE,
                                          nullptr, mitschreiben, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(haken, nullptr);
    zugang_->gezeichnet();
    spiel_.setzeFeld(3, 2, 11);
    spiel_.setzeSpieler(2);
    zugang_->gezeichnet();
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&m);
    }
    UnhookWinEvent(haken);
    ASSERT_EQ(ereignisse.size(), 2u);
    EXPECT_EQ(ereignisse[0].art, static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE));
    EXPECT_EQ(ereignisse[0].fenster, brett_);
    EXPECT_EQ(ereignisse[0].objekt, OBJID_CLIENT);
    EXPECT_EQ(name(tafel_, ereignisse[0].kind), L"Spalte 3, Zeile 2: Spieler 1, 1 Kugel");
    EXPECT_EQ(ereignisse[1].art, static_cast<DWORD>(EVENT_OBJECT_DESCRIPTIONCHANGE));
    EXPECT_EQ(ereignisse[1].kind, CHILDID_SELF);
}

// A row held by a client while the board shrinks names nothing once the board has it no more,
// and its cells beyond the new size neither.
TEST_F(BrettzugangImProzess, ARowOffTheSmallerBoardNamesNothing) {
    IAccessible* r15 = reihe(15);
    IAccessible* r5 = reihe(5);
    ASSERT_NE(r15, nullptr);
    ASSERT_NE(r5, nullptr);
    spiel_.setzeGroesse(6);
    BSTR b = nullptr;
    EXPECT_EQ(r15->get_accName(kennung(CHILDID_SELF), &b), E_INVALIDARG);
    long anzahl = -1;
    EXPECT_EQ(r15->get_accChildCount(&anzahl), S_OK);
    EXPECT_EQ(anzahl, 0);
    EXPECT_EQ(name(r5, 6), L"Spalte 6, Zeile 5: leer");
    EXPECT_EQ(r5->get_accName(kennung(7), &b), E_INVALIDARG);
    EXPECT_EQ(tafel_->get_accName(kennung(-37), &b), E_INVALIDARG); // 6 x 6 cells
    EXPECT_EQ(name(tafel_, -36), L"Spalte 6, Zeile 6: leer");
    r15->Release();
    r5->Release();
}

// The window's end cuts the objects off: a client that still holds the table or a row gets
// CO_E_OBJNOTCONNECTED from every call, and its last Release frees them.
TEST_F(BrettzugangImProzess, ObjectsHeldPastTheWindowAreCutOff) {
    IAccessible* r = reihe(1);
    ASSERT_NE(r, nullptr);
    zugang = nullptr;
    zugang_.reset();
    DestroyWindow(brett_);
    brett_ = nullptr;
    for (IAccessible* objekt : {tafel_, r}) {
        BSTR b = nullptr;
        EXPECT_EQ(objekt->get_accName(kennung(CHILDID_SELF), &b), CO_E_OBJNOTCONNECTED);
        EXPECT_EQ(b, nullptr);
        long anzahl = -1;
        EXPECT_EQ(objekt->get_accChildCount(&anzahl), CO_E_OBJNOTCONNECTED);
        EXPECT_EQ(objekt->accDoDefaultAction(kennung(1)), CO_E_OBJNOTCONNECTED);
        VARIANT v;
        EXPECT_EQ(objekt->accHitTest(10, 10, &v), CO_E_OBJNOTCONNECTED);
        IDispatch* eltern = nullptr;
        EXPECT_EQ(objekt->get_accParent(&eltern), CO_E_OBJNOTCONNECTED);
    }
    r->Release();
}
