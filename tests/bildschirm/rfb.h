// A minimal RFB 3.8 client (the VNC protocol, RFC 6143) for sending input to a VNC server such as
// wayvnc: pointer and key events, queued and sent in one write, and the clipboard texts the server
// sends. No pictures are asked for; a bell is read and dropped.
// POSIX sockets only, no other libraries. Errors throw std::runtime_error.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace folvarix::rfb {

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

    // Queued; nothing reaches the server before senden(). `knoepfe` holds bit n-1 for each button n
    // held.
    void zeiger(int x, int y, std::uint8_t knoepfe);
    void taste(std::uint32_t keysym, bool unten);
    // Everything queued in one write (looping only if the kernel takes part of it).
    void senden();

    // The next clipboard text the server sends (ServerCutText), oldest first; waits for one up to
    // `geduldMs`, and throws when none has come by then.
    std::string ausschnittAbwarten(int geduldMs);

private:
    // Reads what the server has sent so far, without waiting: a Bell is dropped, a ServerCutText
    // kept. Throws on a message it does not know (it asked for none) or when the server has closed
    // the connection.
    void leeren();
    void lesen(void* ziel, std::size_t laenge); // blocking, with a timeout
    void schreiben(const void* daten, std::size_t laenge);
    bool nachrichtLesen();

    int fd_ = -1;
    std::vector<std::uint8_t> warteschlange_;
    std::vector<std::uint8_t> eingang_;
    std::deque<std::string> ausschnitte_;
};

} // namespace folvarix::rfb
