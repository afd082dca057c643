// The KWin backend: `kwin_wayland` of the test's own on a D-Bus session bus of its own, input
// through KWin's fake input protocol (the path of a remote control's pointer and keyboard into the
// compositor), and the windows through scripts KWin runs, which report back over D-Bus: KWin has
// no window tree to ask for. Pictures come one of two ways. On a DRM render node KWin runs
// `--virtual` and composites with OpenGL, and its ScreenShot2 D-Bus interface gives them. Without
// one (KWin 6 then composites with QPainter, and ScreenShot2 needs OpenGL) KWin runs nested on an
// Xvfb of the test's own, drawing its whole output into one window there, and the pictures are
// read from that Xvfb.
#pragma once

#include "sitzung.h"
#include "xsitzung.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;
struct org_kde_kwin_fake_input;
struct wl_compositor;
struct wl_shm;
struct wl_surface;
struct wl_buffer;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct org_kde_plasma_shell;
struct org_kde_plasma_surface;
struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace folvarix::bildschirm {

// The test's connection to KWin's session bus: scripts run in KWin, with their answers, and
// pictures of the screen.
class KWinBus;

// Thrown when KWin runs but can take no pictures: it composites without OpenGL.
class KWinOhneBilder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A private D-Bus session bus and KWin on it, with one 1280 x 1024 output, for as long as the
// object lives. KWin runs from a copy of its binary in the test's folder: the installed one carries
// a file capability that a container refuses.
class KWinServer : public Anzeigeserver {
public:
    KWinServer();
    ~KWinServer() override;
    KWinServer(const KWinServer&) = delete;
    KWinServer& operator=(const KWinServer&) = delete;

    std::string art() const override { return "wayland"; }
    std::vector<std::string> umgebung() const override;
    // One program's view: the fake input for input, scripts for the windows, ScreenShot2 or the
    // Xvfb for pictures, and the waits on KWin and the program.
    Sitzung verbinden() const override;
    void auswahlSetzen(const std::string& text) const override;
    // The settings wl-copy and the program need to reach the compositor.
    std::vector<std::string> klientenumgebung() const;

private:
    // Ends KWin and the bus and removes the folder.
    void aufraeumen();
    // What KWin wrote to its log so far.
    std::string protokoll() const;

    std::string ordner_;   // everything of this instance: KWin's copy, its settings, the sockets
    std::string laufzeit_; // XDG_RUNTIME_DIR of KWin and its clients
    std::string anzeige_;
    std::unique_ptr<XServer> unterlage_; // the Xvfb KWin runs nested on, where it does
    pid_t dbus_ = -1;
    pid_t kwin_ = -1;
    pid_t aufraeumer_ = -1; // removes the folder once this process and KWin have ended
    int leine_ = -1;        // its pipe, open as long as this process lives
    std::shared_ptr<KWinBus> bus_;
    std::pair<int, int> groesse_{0, 0};
};

// KWin's fake input: a pointer and a keyboard that KWin adds to its seat for this connection.
// Keys go as the key codes of KWin's keymap, modifiers as real presses.
class KWinEingabe : public Eingabe {
public:
    explicit KWinEingabe(const std::string& anzeige);
    ~KWinEingabe() override;
    KWinEingabe(const KWinEingabe&) = delete;
    KWinEingabe& operator=(const KWinEingabe&) = delete;

    void zeiger(int x, int y) override;
    void knopf(int knopf, bool druecken) override;
    void taste(XKeySym taste, bool druecken) override;
    void senden() override;

    // Filled by the protocol's listeners.
    org_kde_kwin_fake_input* eingabe_ = nullptr;
    wl_seat* sitz_ = nullptr;
    wl_keyboard* tastatur_ = nullptr;
    unsigned faehigkeiten_ = 0;
    std::string tastenbelegung_;

private:
    // The evdev code of the key that gives the symbol without a modifier.
    int tastencode(XKeySym taste) const;

    wl_display* anzeige_ = nullptr;
    wl_registry* register_ = nullptr;
    std::map<XKeySym, int> codes_;
};

// A frame of KWin's, waited for. Nested on an Xvfb, KWin draws what a program sent at a frame of
// its own clock, not when asked for a picture; so a wait for a settled picture first waits for a
// frame after everything KWin has read. That frame is seen through a surface of the test's own:
// one transparent pixel in the screen's bottom right corner, an on-screen display to KWin (above
// every window, never given the focus), damaged with a frame callback asked for, which KWin
// answers once it has drawn the frame.
class KWinTakt {
public:
    KWinTakt(const std::string& anzeige, std::pair<int, int> groesse);
    ~KWinTakt();
    KWinTakt(const KWinTakt&) = delete;
    KWinTakt& operator=(const KWinTakt&) = delete;

    // Returns once KWin has drawn a frame after all it had read before the call.
    void abwarten();

    // Filled by the protocol's listeners.
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* xdgBasis_ = nullptr;
    org_kde_plasma_shell* plasma_ = nullptr;
    bool konfiguriert_ = false;
    bool gezeichnet_ = false;

private:
    // Dispatches KWin's events until `bis` holds; throws when the patience runs out.
    void warten(const bool& bis, const char* was);

    wl_display* anzeige_ = nullptr;
    wl_registry* register_ = nullptr;
    wl_surface* flaeche_ = nullptr;
    xdg_surface* xdgFlaeche_ = nullptr;
    xdg_toplevel* fenster_ = nullptr;
    org_kde_plasma_surface* plasmaFlaeche_ = nullptr;
    wl_buffer* puffer_ = nullptr;
};

// The vertical blank of the Xvfb KWin runs nested on, waited for. KWin hands each frame to the
// Xvfb as a Present pixmap, which the Xvfb copies onto the screen at its next (emulated) vertical
// blank: a wait for one after KWin's frame sees that frame on the screen.
class XvfbTakt {
public:
    explicit XvfbTakt(const std::string& display);
    ~XvfbTakt();
    XvfbTakt(const XvfbTakt&) = delete;
    XvfbTakt& operator=(const XvfbTakt&) = delete;

    // Returns once the Xvfb has passed a vertical blank after the call.
    void abwarten();

private:
    xcb_connection_t* x_ = nullptr;
    std::uint32_t wurzel_ = 0;
    std::uint32_t ereignisse_ = 0; // the Present events' id
    std::uint32_t serie_ = 0;
    std::uint8_t present_ = 0; // the Present extension's major opcode
};

// Pictures through ScreenShot2's CaptureArea, without the pointer.
class KWinBildquelle : public Bildquelle {
public:
    KWinBildquelle(std::shared_ptr<KWinBus> bus, std::pair<int, int> groesse)
        : bus_(std::move(bus)), groesse_(groesse) {}
    Bild bildschirm(int x, int y, int breite, int hoehe) override;
    std::pair<int, int> bildschirmgroesse() override { return groesse_; }

private:
    std::shared_ptr<KWinBus> bus_;
    std::pair<int, int> groesse_;
};

// The windows as KWin's scripting sees them. KWin names a window by a UUID; the harness's number
// for it is given here, the same for as long as the object lives.
class KWinFensterblick : public Fensterblick {
public:
    explicit KWinFensterblick(std::shared_ptr<KWinBus> bus) : bus_(std::move(bus)) {}
    std::vector<Fenster> fensterVon(pid_t pid) override;
    XWindow fokus() override;
    void schliessenAnfordern(const Fenster& fenster) override;

private:
    XWindow nummer(const std::string& uuid);

    std::shared_ptr<KWinBus> bus_;
    std::map<std::string, XWindow> nummern_;
};

} // namespace folvarix::bildschirm
