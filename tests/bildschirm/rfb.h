// A minimal RFB 3.8 client (the VNC protocol, RFC 6143) for sending input to a VNC server such as
// wayvnc: pointer and key events, queued and sent in one write. No pictures are asked for; what
// the server sends unasked (bell, clipboard text) is read and kept or dropped.
// POSIX sockets only, no other libraries. Errors throw std::runtime_error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace folvarix::rfb {

// The pixel format of ServerInit (not used for input, reported for completeness).
struct Pixelformat {
    std::uint8_t bitsProPixel = 0, tiefe = 0;
    bool bigEndian = false, echtfarben = false;
    std::uint16_t rotMax = 0, gruenMax = 0, blauMax = 0;
    std::uint8_t rotVersatz = 0, gruenVersatz = 0, blauVersatz = 0;
};

// Button mask bits of a PointerEvent: bit n-1 is button n.
enum Knopf : std::uint8_t {
    links = 1u << 0,     // button 1
    mitte = 1u << 1,     // button 2
    rechts = 1u << 2,    // button 3
    radHoch = 1u << 3,   // button 4: wheel up
    radRunter = 1u << 4, // button 5: wheel down
    radLinks = 1u << 5,  // button 6
    radRechts = 1u << 6, // button 7
};

class Verbindung {
public:
    // Connects to the server's Unix socket, then does the whole handshake: version 3.8,
    // security type None, ClientInit (shared), ServerInit. Throws when any step fails, with the
    // server's reason where it gives one.
    explicit Verbindung(const std::string& pfad);
    ~Verbindung();
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;

    // Tries to connect and handshake until it works or `geduldMs` has passed (polling every
    // 20 ms); rethrows the last error when the time is up. For waiting until a server is ready.
    static Verbindung warteAuf(const std::string& pfad, int geduldMs);
    Verbindung(Verbindung&& andere) noexcept;

    int breite() const { return breite_; }
    int hoehe() const { return hoehe_; }
    const std::string& name() const { return name_; }
    const Pixelformat& pixelformat() const { return format_; }

    // Queued; nothing reaches the server before senden().
    void zeiger(int x, int y, std::uint8_t knoepfe);
    void taste(std::uint32_t keysym, bool unten);
    // Everything queued in one write (looping only if the kernel takes part of it).
    void senden();

    // Reads and handles what the server has sent so far, without waiting: Bell is counted,
    // ServerCutText is kept. Throws on a message it does not know (it asked for none) or when the
    // server has closed the connection.
    void leeren();
    int glocken() const { return glocken_; }
    const std::string& serverAusschnitt() const { return serverAusschnitt_; }

private:
    void lesen(void* ziel, std::size_t laenge); // blocking, with a timeout
    void schreiben(const void* daten, std::size_t laenge);
    bool nachrichtLesen(bool warten);

    int fd_ = -1;
    int breite_ = 0, hoehe_ = 0;
    std::string name_;
    Pixelformat format_;
    std::vector<std::uint8_t> warteschlange_;
    std::vector<std::uint8_t> eingang_;
    int glocken_ = 0;
    std::string serverAusschnitt_;
};

} // namespace folvarix::rfb
