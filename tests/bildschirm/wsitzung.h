// The Wayland backend: a headless sway of the test's own, input through wayvnc (wlroots' virtual
// pointer and keyboard, the path a player's devices take into the compositor) driven by a small
// VNC client, and pictures through the compositor's screen copy (grim).
#pragma once

#include "sitzung.h"

#include <string>

namespace folvarix::bildschirm {

// sway, headless with one 1280 x 1024 output, and wayvnc on it, for as long as the object lives.
// sway does not run as root: a root caller runs it as a system user of the tests' own,
// folvarix-wayland, made when missing; the clients (the program, wayvnc, grim) stay the caller's.
class WaylandServer : public Anzeigeserver {
public:
    WaylandServer();
    ~WaylandServer() override;
    WaylandServer(const WaylandServer&) = delete;
    WaylandServer& operator=(const WaylandServer&) = delete;

    std::string art() const override { return "wayland"; }
    std::vector<std::string> umgebung() const override;
    // One program's view: a VNC connection for input, sway's IPC for the windows, grim for
    // pictures.
    Sitzung verbinden() const override;
    void auswahlSetzen(const std::string& text) const override;

    // What sway's IPC answers to a message of the given type (0: a command, 4: the tree, 3: the
    // outputs, 7: the version), on a connection of the caller's.
    std::string ipc(int typ, const std::string& nutzlast = {}) const;
    // A sway command, as swaymsg gives it (`workspace 2`, `[con_id=5] kill`); throws when sway
    // refuses it.
    void befehl(const std::string& text) const;
    pid_t vncPid() const { return wayvnc_; }
    const std::string& vncPfad() const { return vnc_; }
    // The settings grim, wl-copy and the program need to reach the compositor.
    std::vector<std::string> klientenumgebung() const;

private:
    // Ends wayvnc and sway and removes the folder.
    void aufraeumen();
    // Sets the clipboard, or the primary selection, to the text (wl-copy).
    void kopieren(const std::string& text, bool primaer) const;
    // Whether wayvnc hands the primary selection on to its clients too.
    bool gibtPrimaereWeiter() const;

    std::string ordner_;   // everything of this instance: config, sockets, cursor theme
    std::string laufzeit_; // sway's XDG_RUNTIME_DIR
    std::string klienten_; // the clients' XDG_RUNTIME_DIR
    std::string anzeige_;  // the Wayland socket, as a path
    std::string ipc_;      // sway's IPC socket
    std::string vnc_;      // wayvnc's socket
    pid_t sway_ = -1;
    pid_t wayvnc_ = -1;
    bool primaerWeitergegeben_ = false;
};

} // namespace folvarix::bildschirm
