// The window at the dpi Windows tells it: on a screen of another scale (WM_DPICHANGED, as when it
// moves to another monitor or the player changes the scale) every control, font and the board
// take their places anew, and a press lands on the cell drawn there. One window in this process,
// shown on the test's own display.
#include "umurvo.h"
#include "zugangslesen.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <optional>

namespace {

using folvarix::Tnmurvo;

struct Rechteck {
    int links, oben, breite, hoehe;
    bool operator==(const Rechteck&) const = default;
};

std::ostream& operator<<(std::ostream& aus, const Rechteck& r) {
    return aus << r.links << "," << r.oben << " " << r.breite << "x" << r.hoehe;
}

// A control's box in its window's client area.
Rechteck imFenster(HWND fenster, HWND steuer) {
    RECT r;
    GetWindowRect(steuer, &r);
    MapWindowPoints(HWND_DESKTOP, fenster, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rechteck innen(HWND fenster) {
    RECT r;
    GetClientRect(fenster, &r);
    return {0, 0, r.right, r.bottom};
}

int schrifthoehe(HWND steuer) {
    LOGFONTW schrift{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(steuer, WM_GETFONT, 0, 0)), sizeof schrift,
               &schrift);
    return schrift.lfHeight;
}

// What the window must show at a dpi: worked out by hand from the form's 96-dpi boxes, each edge
// times dpi / 96 rounded to the nearest pixel, a half up.
struct Soll {
    int dpi;
    Rechteck client;
    Rechteck D3;  // client 32, 28, 121 x 25 at 96 dpi
    Rechteck PB1; // 193, 0, 752 x 673
    Rechteck Pr1; // 88, 416, 86 x 12
    int schrift;  // Verdana 9 pt, as the font's height in pixels
    // The middle of cell (1, 1)'s ball and of cell (15, 15)'s inside, in the board area.
    POINT kugel11, mitte1515;
};

// Cell (1, 1) of the 15 x 15 board starts at (76, 36) of the board area, (269, 36) of the client
// area; its one ball's middle is 20 px further on each side, the inside's of (15, 15) at
// 76 + 560 + 20 = 656 and 36 + 560 + 20 = 616.
const Soll faelle[] = {
    {144,
     {0, 0, 1418, 1010},
     {48, 42, 182, 38},
     {290, 0, 1128, 1010},
     {132, 624, 129, 18},
     -18,
     {434 - 290, 84},
     {1274 - 290, 924}},
    {192,
     {0, 0, 1890, 1346},
     {64, 56, 242, 50},
     {386, 0, 1504, 1346},
     {176, 832, 172, 24},
     -24,
     {578 - 386, 112},
     {1698 - 386, 1232}},
    {120,
     {0, 0, 1181, 841},
     {40, 35, 151, 31},
     {241, 0, 940, 841},
     {110, 520, 108, 15},
     -15,
     {361 - 241, 70},
     {1061 - 241, 770}},
    {96,
     {0, 0, 945, 673},
     {32, 28, 121, 25},
     {193, 0, 752, 673},
     {88, 416, 86, 12},
     -12,
     {289 - 193, 56},
     {849 - 193, 616}},
};

// A place of the 96-dpi board area (which starts at the client area's top) at a dpi: the
// nearest pixel, a half up.
int px(int dpi, int v) {
    return (v * dpi + 48) / 96;
}

COLORREF farbeIm(HWND brett, POINT p) {
    HDC dc = GetDC(brett);
    const COLORREF farbe = GetPixel(dc, p.x, p.y);
    ReleaseDC(brett, dc);
    return farbe;
}

// Where a screen reader is told cell (spalte, zeile) lies on the screen: the board's table, its
// row, the cell's place.
std::optional<RECT> zellort(HWND brett, int spalte, int zeile) {
    IAccessible* tafel = nullptr;
    if (AccessibleObjectFromWindow(brett, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&tafel)) != S_OK) {
        return std::nullopt;
    }
    IAccessible* reihe = folvarix::test::kindobjekt(tafel, zeile);
    tafel->Release();
    if (reihe == nullptr) {
        return std::nullopt;
    }
    long x = 0, y = 0, b = 0, h = 0;
    const HRESULT ergebnis = reihe->accLocation(&x, &y, &b, &h, folvarix::test::kennung(spalte));
    reihe->Release();
    if (ergebnis != S_OK) {
        return std::nullopt;
    }
    return RECT{x, y, x + b, y + h};
}

class Dpiwechsel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        INITCOMMONCONTROLSEX steuer{sizeof steuer,
                                    ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&steuer);
    }

    // Windows' message for a new dpi, with the place and size it suggests.
    static void dpiWechseln(Tnmurvo& nmurvo, int dpi, RECT vorschlag) {
        SendMessageW(nmurvo.fenster(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&vorschlag));
    }
};

TEST_F(Dpiwechsel, EveryControlTheFontsAndTheBoardFollowTheNewDpi) {
    Tnmurvo nmurvo(GetModuleHandleW(nullptr));
    nmurvo.zeigen();
    HWND fenster = nmurvo.fenster();
    ASSERT_EQ(innen(fenster), (Rechteck{0, 0, 945, 673})) << "the test's screen is at 96 dpi";

    for (const Soll& soll : faelle) {
        SCOPED_TRACE("dpi " + std::to_string(soll.dpi));
        // Windows suggests a place on the new screen (here one for each dpi, so that all of the
        // window is in sight) and a size; the place is taken, the size made exactly the form's.
        const POINT ort{10 + soll.dpi / 24, 20 + soll.dpi / 48};
        dpiWechseln(nmurvo, soll.dpi,
                    {ort.x, ort.y, ort.x + soll.client.breite, ort.y + soll.client.hoehe});
        RECT nachher;
        GetWindowRect(fenster, &nachher);
        EXPECT_EQ(nachher.left, ort.x);
        EXPECT_EQ(nachher.top, ort.y);
        EXPECT_EQ(innen(fenster), soll.client);
        EXPECT_EQ(imFenster(fenster, nmurvo.D3), soll.D3);
        EXPECT_EQ(imFenster(fenster, nmurvo.PB1), soll.PB1);
        EXPECT_EQ(imFenster(fenster, nmurvo.Pr1), soll.Pr1);
        EXPECT_EQ(schrifthoehe(nmurvo.D3), soll.schrift);
        EXPECT_EQ(schrifthoehe(nmurvo.L2), soll.schrift);

        // A press in the middle of cell (1, 1)'s ball puts the ball there, drawn at the new
        // scale; the inside of (15, 15) stays white.
        nmurvo.Button3click();
        nmurvo.PB1MouseDown(soll.kugel11.x, soll.kugel11.y);
        EXPECT_EQ(farbeIm(nmurvo.PB1, soll.kugel11), RGB(255, 0, 0));
        EXPECT_EQ(farbeIm(nmurvo.PB1, soll.mitte1515), RGB(255, 255, 255));
        EXPECT_EQ(farbeIm(nmurvo.PB1, {soll.mitte1515.x, soll.mitte1515.y - soll.dpi * 20 / 96}),
                  RGB(0, 0, 0))
            << "the outline above cell (15, 15)";

        // A screen reader finds cell (15, 15) where it is drawn: its square holds the middle,
        // and its top outline is the one above.
        const std::optional<RECT> quadrat = zellort(nmurvo.PB1, 15, 15);
        ASSERT_TRUE(quadrat);
        POINT mitte = soll.mitte1515;
        ClientToScreen(nmurvo.PB1, &mitte);
        EXPECT_TRUE(PtInRect(&*quadrat, mitte));
        POINT oben{soll.mitte1515.x, px(soll.dpi, 596)};
        POINT unten{soll.mitte1515.x, px(soll.dpi, 637)};
        ClientToScreen(nmurvo.PB1, &oben);
        ClientToScreen(nmurvo.PB1, &unten);
        EXPECT_EQ(quadrat->top, oben.y) << "the outline above the square";
        EXPECT_EQ(quadrat->bottom, unten.y) << "the end of the outline below it";
    }
}

} // namespace
