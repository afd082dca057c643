// The real program on a real display server of its own: the folvarix binary started there, real
// input sent through the server (the path a player's mouse and keyboard take) and the picture read
// back from it. The server is an X server (Xvfb) or a Wayland compositor (sway): each is a
// backend of the few operations below, and everything above them is shared. Nothing here knows
// the program's insides.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace folvarix::bildschirm {

using namespace std::chrono_literals;
using Dauer = std::chrono::milliseconds;

// An X key symbol: both servers take keys by these (a Wayland compositor through its keymap).
using XKeySym = unsigned long;
// A top-level window as the server names it: an X window, or a compositor's container.
using XWindow = unsigned long;

// The patience of every wait for something the program must show: the wait ends as soon as the
// program shows it, so the patience costs nothing while the program works, and it is long enough
// that only a fault runs it out, however busy the machine.
inline constexpr Dauer langeGeduld = 60000ms;

// The screen's resolution the program is laid out for, in dots per inch: what
// FOLVARIX_BILDSCHIRM_DPI says for the whole test run, 96 (the form's own pixels) when unset.
int dpi();
// A place or edge v of the 96-dpi layout, in client-area pixels, at `zoll` dpi: v * zoll / 96
// rounded to the nearest, an exact half up, as Windows' MulDiv rounds. A box maps its two edges
// apart, so that boxes which touch at 96 dpi still touch.
int px(int v, int zoll);
inline int px(int v) {
    return px(v, dpi());
}
// The client area of the main window at 96 dpi, below the menu bar.
inline constexpr int clientBreite = 945;
inline constexpr int clientHoehe = 673;

// A picture read from the server: 0xRRGGBB per pixel, row by row.
struct Bild {
    int breite = 0;
    int hoehe = 0;
    std::vector<std::uint32_t> pixel;

    // The pixel at (x, y), or 0xff000000 (no colour) outside the picture.
    std::uint32_t farbe(int x, int y) const {
        if (x < 0 || y < 0 || x >= breite || y >= hoehe) {
            return 0xff000000u;
        }
        return pixel[static_cast<std::size_t>(y) * breite + x];
    }
    // The part of the picture at (x, y); what lies outside it has no colour.
    Bild ausschnitt(int x, int y, int b, int h) const;
    bool operator==(const Bild&) const = default;
};

// Modifier keys held during a key press or a click.
// einfg: Insert, which the screen reader Orca takes for its modifier.
enum Modifikator : unsigned { keiner = 0, shift = 1, strg = 2, alt = 4, einfg = 8 };

// A top-level window of the program as the server sees it.
struct Fenster {
    XWindow id = 0;
    int x = 0, y = 0, breite = 0, hoehe = 0; // its client area on the screen
    std::string titel;
    // The window it belongs to (0: none), where the server tells: an X server does, sway keeps
    // it to itself.
    std::optional<XWindow> vorgesetzt;
};

// A backend is four small parts, since each kind of server has its own route for each: X11 does
// all four through one connection, a Wayland compositor may take input through one program,
// give pictures through another and tell of its windows through a third.

// The program's windows as the server sees them.
class Fensterblick {
public:
    virtual ~Fensterblick() = default;
    // The program's visible top-level windows, stacked bottom to top where the server tells.
    virtual std::vector<Fenster> fensterVon(pid_t pid) = 0;
    // The window that holds the keyboard focus, 0 for none of ours.
    virtual XWindow fokus() = 0;
    // The close request a window manager or compositor sends.
    virtual void schliessenAnfordern(const Fenster& fenster) = 0;
};

// Input, queued; senden() hands all that is queued to the server in one piece. Pointer positions
// are the screen's.
class Eingabe {
public:
    virtual ~Eingabe() = default;
    virtual void zeiger(int x, int y) = 0;
    virtual void knopf(int knopf, bool druecken) = 0;
    virtual void taste(XKeySym taste, bool druecken) = 0;
    virtual void senden() = 0;
};

// Pictures of the screen.
class Bildquelle {
public:
    virtual ~Bildquelle() = default;
    // A rectangle of the screen; what lies outside the screen has no colour.
    virtual Bild bildschirm(int x, int y, int breite, int hoehe) = 0;
    virtual std::pair<int, int> bildschirmgroesse() = 0;
};

// What a wait is about: the program (its process and its main window), whether it still runs
// (a wait ends when it does not), and the patience.
struct Warteauftrag {
    const Fenster& haupt;
    pid_t pid;
    std::function<bool()> laeuft;
    Dauer geduld;
};

// The waits for the program: see Programm::abgleichen and Programm::neuGemalt.
class Abgleich {
public:
    virtual ~Abgleich() = default;
    virtual bool abgleichen(const Warteauftrag& auftrag) = 0;
    virtual bool neuGemalt(const Warteauftrag& auftrag) = 0;
    // Called once the program stands (SIGSTOP), and before it goes on: what it had sent is on
    // the screen, and what the test sent meanwhile has reached it.
    virtual void angehalten(pid_t pid) = 0;
    virtual void vorDemFortsetzen(pid_t pid) = 0;
};

// One program's view of the display server: its backend's parts (one object may be several).
struct Sitzung {
    std::shared_ptr<Fensterblick> fenster;
    std::shared_ptr<Eingabe> eingabe;
    std::shared_ptr<Bildquelle> bilder;
    std::shared_ptr<Abgleich> abgleich;
};

// The display server all tests of a process share.
class Anzeigeserver {
public:
    virtual ~Anzeigeserver() = default;
    // "x11", "wayland" or "wein" (the Windows program under Wine on an X server).
    virtual std::string art() const = 0;
    // The settings that put a program on this server (DISPLAY, or WAYLAND_DISPLAY and Qt's
    // platform).
    virtual std::vector<std::string> umgebung() const = 0;
    virtual Sitzung verbinden() const = 0;
    // Puts a text into the clipboard and the primary selection, for pasting (served in the
    // background until the server ends).
    virtual void auswahlSetzen(const std::string& text) const = 0;
    // The command line that starts the program at `pfad` here.
    virtual std::vector<std::string> startbefehl(const std::string& pfad) const { return {pfad}; }
    // The parts of the window (sollbild.h's Teil) whose pixels the model predicts here: all of
    // them, unless the controls are drawn by a toolkit of another look.
    virtual unsigned vergleichbar() const { return ~0u; }
};

// The folvarix binary, started on a display server with a clean environment of its own.
class Programm {
public:
    // Starts the program and returns once its main window is shown and holds the input focus, and
    // the program has taken in that it does: a key sent before would go elsewhere and be lost.
    // umgebung: further NAME=value settings for the program (LD_PRELOAD, say).
    Programm(const Anzeigeserver& server, const std::string& pfad,
             const std::vector<std::string>& umgebung = {});
    ~Programm();
    Programm(const Programm&) = delete;
    Programm& operator=(const Programm&) = delete;

    // The main window once it is shown; the menu bar lies above the client area (945 x 673 at
    // 96 dpi, px() of that at others).
    const Fenster& hauptfenster() const { return haupt_; }
    int menuehoehe() const { return haupt_.hoehe - px(clientHoehe); }

    // Input through the server, at client-area coordinates of the main window in the 96-dpi
    // layout's pixels (at another dpi the press lands on px() of them). A click and a key
    // reach the server in one piece, press and release together, so that however busy the
    // machine, the server never sees a button or a key held down between them (which would be a
    // held press, and repeat).
    void bewegen(int x, int y);
    void klick(int x, int y, int knopf = 1, unsigned modifikatoren = keiner);
    void knopfDruecken(int knopf);
    void knopfLoslassen(int knopf);
    // A key press and release with the modifier keys held around it.
    void taste(XKeySym taste, unsigned modifikatoren = keiner);
    void tasteDruecken(XKeySym taste);
    void tasteLoslassen(XKeySym taste);
    // The close request a window manager sends.
    void schliessenAnfordern(XWindow fenster);

    // Returns once the program has read what the server sent it before this call. On X11: two
    // round trips of the window manager's ping, each answered from the program's event
    // processing; input sent after it reaches the program's widgets after what came before. On
    // Wayland (the compositor cannot be asked to ping): every byte the compositor sent the
    // program has been read, and two pictures of its window in a row are alike. False when the
    // program did not answer within the time (it is gone, or hangs).
    bool abgleichen(Dauer geduld = langeGeduld);
    // Returns once the program has also painted what it was sent before this call asks of it (a
    // window just shown, a widget changed by input): abgleichen is not enough for that on X11.
    // Qt answers a ping as it reads it, but hands the windows their expose events and paints only
    // when it has read all it was sent, and a quick series of pings keeps it reading. So one
    // pixel of the main window is covered for a moment by a window of ours: the server leaves our
    // colour there (Qt's windows have no background of their own) and sends the program an expose
    // event behind all the rest, and the pixel shows the program's colour again once the program
    // has handled that. False when the program did not answer within the time.
    bool gezeichnet(Dauer geduld = langeGeduld);
    // The pixel's part of that alone, without the pings first. After a wait that ran out, the
    // next one first waits for that pixel.
    bool neuGemalt(Dauer geduld = langeGeduld);

    // Waits until a window of the program's (the main window, or a message box) holds the input
    // focus, then for abgleichen, so that the program has taken in the focus before the next key:
    // a key sent before it goes to another window. False when the time is up or the program ended.
    bool warteAufFokus(XWindow fenster, Dauer geduld = langeGeduld);

    // The client area of the main window (below the menu bar), as the screen shows it.
    Bild bild();
    // Any rectangle of the screen.
    Bild bildschirm(int x, int y, int breite, int hoehe);

    // The program's other visible top-level windows (message boxes), stacked bottom to top.
    std::vector<Fenster> nebenfenster();
    // Waits until exactly `anzahl` of them are visible, and the program has taken in that they
    // are (abgleichen), and returns them.
    std::optional<std::vector<Fenster>> warteAufNebenfenster(std::size_t anzahl,
                                                             Dauer geduld = langeGeduld);
    // The screen's width and height.
    std::pair<int, int> bildschirmgroesse();

    // Stops the program where it is (SIGSTOP), and lets it go on. While it stands, the screen
    // keeps what it showed last, and input sent to it waits for it.
    void anhalten();
    void fortsetzen();
    // While it stands: returns once the server has handed it all input sent so far, so that
    // what the test then does another way (a compositor's command) comes after that input.
    void zustellen();

    // The exit status once the program has ended within the time; -1 for a signal. Nothing
    // while it still runs.
    std::optional<int> warteAufEnde(Dauer geduld = langeGeduld);
    bool laeuft();
    pid_t pid() const { return pid_; }
    // What the program wrote to its standard output and error.
    std::string ausgabe() const;
    // The server's view, for what only one kind of server can do.
    Sitzung& sitzung() { return sitzung_; }

private:
    void modifikatoren(unsigned welche, bool druecken);

    Sitzung sitzung_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string protokoll_;
    Fenster haupt_;
};

// The null-terminated array of C strings that exec and posix_spawn take for arguments and the
// environment; it points into `texte`, which must outlive it.
std::vector<char*> cStrings(const std::vector<std::string>& texte);
// This process's environment without the settings that choose a display or a platform.
std::vector<std::string> saubereUmgebung();
// Starts a program; throws when it cannot.
pid_t prozessStarten(const std::vector<std::string>& argumente,
                     const std::vector<std::string>& umgebung, const void* dateiaktionen = nullptr);
// Ends a process of ours at once and reaps it.
void prozessBeenden(pid_t pid);
// Asks a process of ours to end (SIGTERM), waits for its end, and forgets it (-1).
void prozessEndenLassen(pid_t& pid);
// Removes a folder with all it holds, and forgets its name.
void ordnerEntfernen(std::string& ordner);
// A killed test cannot remove its folder itself: this starts a shell of its own that does, once
// the pipe whose writing end it returns is closed (by the test, or by the test's end), and once
// the lock on `sperre` (a file in the folder; none when empty) is free. Returns the shell's pid
// and the pipe's end, which the caller closes before it reaps the shell.
std::pair<pid_t, int> aufraeumerStarten(const std::string& ordner, const std::string& sperre = {});
// Starts a program whose standard output goes into a pipe, its errors into the file `fehler`;
// returns its pid and the pipe's end to read from, which the caller closes.
std::pair<pid_t, int> prozessMitAusgabe(const std::vector<std::string>& argumente,
                                        const std::vector<std::string>& umgebung,
                                        const std::string& fehler = "/dev/null");
// The standard output of a program run to its end (its errors go nowhere); nothing when it fails.
std::optional<std::string> ausgabeVon(const std::vector<std::string>& argumente,
                                      const std::vector<std::string>& umgebung);
// A file's whole content written, as bytes; throws when it cannot be.
void schreiben(const std::string& pfad, const std::string& inhalt);
// A file's whole content, as bytes; empty when it cannot be read.
std::string lesen(const std::string& pfad);

// Waits for a condition, looking every `abstand`; true once it holds.
template <class Bedingung> bool warteBis(Bedingung bedingung, Dauer geduld, Dauer abstand = 5ms) {
    const auto ende = std::chrono::steady_clock::now() + geduld;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) {
            return false;
        }
        std::this_thread::sleep_for(abstand);
    }
    return true;
}

} // namespace folvarix::bildschirm
