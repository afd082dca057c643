// The main window in Win32: every control, the handlers that bind them to the game, and the host
// operations.
#pragma once

#include "brettbild.h"
#include "spielleitung.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace folvarix {

class Brettzugang;

class Tnmurvo : public Spielleitung {
public:
    // How long each animated redraw inside a cascade stays on screen at least.
    static constexpr int animationstakt = 40; // ms

    explicit Tnmurvo(HINSTANCE programm);
    ~Tnmurvo() override;
    Tnmurvo(const Tnmurvo&) = delete;
    Tnmurvo& operator=(const Tnmurvo&) = delete;

    // Shows the window, centred on the screen.
    void zeigen();
    // One message from the queue, through the menu's accelerator and the dialog manager (Tab,
    // Space, Enter) before its window gets it.
    void verteilen(MSG& nachricht);

    HWND fenster() const { return fenster_; }

    // Controls, named as on the form. The panels are painted by the window itself; the spin edits
    // are an edit (r4, r5) with an up-down control beside it.
    HWND D3 = nullptr;
    HWND Memo2 = nullptr;
    HWND L2 = nullptr, L4 = nullptr, L5 = nullptr, L6 = nullptr, L7 = nullptr, L8 = nullptr;
    HWND Image2 = nullptr;
    HWND Panel16 = nullptr;
    HWND Pr1 = nullptr, Pr2 = nullptr, Pr3 = nullptr, Pr4 = nullptr, Pr5 = nullptr, Pr6 = nullptr;
    HWND CB8 = nullptr, CB9 = nullptr;
    HWND PB1 = nullptr;
    HWND L1 = nullptr, L0 = nullptr;
    HWND r4 = nullptr, r5 = nullptr;
    HWND r4knopf = nullptr, r5knopf = nullptr;
    HMENU MM1 = nullptr;

    // Handlers; Button3click, TrackBar4Change and TrackBar5Change are the game's (Spielleitung).
    void S3Click();
    void FormCreate();
    void PB1Paint(HDC ziel);
    void PB1MouseDown(int x, int y);

    // Host operations.
    void zeichnen() override;
    void meldung(const std::string& text) override;
    void ereignisse() override;
    bool animation() override;
    bool computergegner() override;

protected:
    void zugVerwerfen(Zugablauf::Danach danach) override;
    Zugablauf::Danach zugBeenden() override;
    int spielfeldwert() const override { return wert4_; }
    int spielerwert() const override { return wert5_; }
    void schliessenNachDemZug() override;

private:
    static LRESULT CALLBACK fensterProzedur(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK brettProzedur(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK regelnProzedur(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK spinProzedur(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK drehknopfProzedur(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK knopfProzedur(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT fensterNachricht(UINT art, WPARAM w, LPARAM l);
    LRESULT brettNachricht(HWND brett, UINT art, WPARAM w, LPARAM l);

    void klassenAnmelden();
    void schriftenMachen();
    void schriftenLoeschen();
    void linkeLeisteBauen();
    void spielstandBauen();
    void brettBauen();
    void benennen();
    HWND steuerelement(const wchar_t* klasse, const std::string& text, DWORD stil, int kennung);
    HWND spinEdit(const Kasten& kasten, int kennung, int minimum, int maximum, int wert,
                  HWND& knopf);
    void massstabSetzen(Massstab massstab);
    void platzieren();
    void groesseAnpassen();
    Brettlage brettlage() const;

    void hintergrundMalen(HDC dc);
    void legendeMalen(const DRAWITEMSTRUCT& was);
    LRESULT steuerfarbe(HDC dc, HWND steuer);
    void spinGeaendert(HWND knopf);
    void bildZeigen(HDC ziel);
    void punkteZeigen();
    void balkenSetzen(int k, int wert);
    void animationsPause();
    bool anstehendeAbarbeiten();
    bool eigeneTaste(const MSG& nachricht);
    void fokusWeiter(bool zurueck);
    void drehen(HWND knopf, int richtung);
    void befehl(int kennung, int meldungsart);
    void schliessen();
    void fehlerZeigen();

    HINSTANCE programm_;
    HWND fenster_ = nullptr;
    Massstab massstab_; // the screen's dpi the window is laid out and drawn at
    HACCEL tasten_ = nullptr;
    HFONT verdana9_ = nullptr, verdana9fett_ = nullptr, verdana8_ = nullptr, verdana10_ = nullptr;
    HBRUSH hellgrau_ = nullptr, weiss_ = nullptr;

    std::array<HWND, 7> beschriftungen_{};
    std::array<HWND, 7> balken_{};
    std::array<int, 7> balkenstand_{}; // what each bar was last set to
    Punktestand stand_;                // the figures of the last picture
    HWND fokus_ = nullptr;             // the control that had the focus when the window was left
    int wert4_ = 0, wert5_ = 0;        // the spin edits' values, to tell a real change from none
    // The spin edits' fields and up-down controls, each with its box at 96 dpi.
    std::vector<std::pair<HWND, Kasten>> drehteile_;

    bool animiertesBild_ = false; // the next zeichnen is an animated step of a cascade
    bool zeigtMeldung_ = false;   // a message box of a move is open
    std::wstring spaeterFehler_;  // an error of a paint, shown once the paint is over

    // The board for assistive technology, while PB1 lives; the message boxes shown, to know
    // whether a move showed one.
    std::unique_ptr<Brettzugang> zugang_;
    int meldungen_ = 0;
};

} // namespace folvarix
