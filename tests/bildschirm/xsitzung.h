// The X11 backend: Xvfb, XTest input (the path a player's mouse and keyboard take) and XGetImage
// read-back.
#pragma once

#include "sitzung.h"

// Xlib's types, without its macros (None, Bool, Status...) leaking into the tests.
struct _XDisplay;

namespace folvarix::bildschirm {

// Xvfb on a display number of its own, for as long as the object lives.
class XServer : public Anzeigeserver {
public:
    XServer();
    ~XServer() override;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; } // ":N"
    pid_t pid() const { return pid_; }
    std::string art() const override { return "x11"; }
    std::vector<std::string> umgebung() const override { return {"DISPLAY=" + display_}; }
    Sitzung verbinden() const override;
    void auswahlSetzen(const std::string& text) const override;

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A connection to the X server, for one program: all four parts through it.
class XSitzung : public Fensterblick, public Eingabe, public Bildquelle, public Abgleich {
public:
    explicit XSitzung(const std::string& display);
    ~XSitzung() override;
    XSitzung(const XSitzung&) = delete;
    XSitzung& operator=(const XSitzung&) = delete;

    std::vector<Fenster> fensterVon(pid_t pid) override;
    XWindow fokus() override;
    void schliessenAnfordern(const Fenster& fenster) override;
    // Gives a window the input focus, as a window manager does.
    void fokusGeben(XWindow fenster);

    void zeiger(int x, int y) override;
    void knopf(int knopf, bool druecken) override;
    void taste(XKeySym taste, bool druecken) override;
    void senden() override;

    Bild bildschirm(int x, int y, int breite, int hoehe) override;
    std::pair<int, int> bildschirmgroesse() override;

    bool abgleichen(const Warteauftrag& auftrag) override;
    bool neuGemalt(const Warteauftrag& auftrag) override;
    void angehalten(pid_t pid) override;
    void vorDemFortsetzen(pid_t pid) override;

private:
    Fenster beschreiben(XWindow id);

    // A pixel of the main window that neuGemalt covered with its colour and whose wait ran out.
    struct Fleck {
        int x = 0, y = 0;
        std::uint32_t farbe = 0;
    };
    std::optional<Fleck> offenerFleck_;

    _XDisplay* x_ = nullptr;
    long pingzaehler_ = 0;
};

} // namespace folvarix::bildschirm
