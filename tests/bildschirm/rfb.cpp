/*
 * Opens a client session to an RFB server over a Unix socket and uses it to inject pointer and key
 * input and to collect the clipboard text the server sends. Construction runs the whole handshake
 * with blocking reads, so an object that exists is ready for input. Input is first queued as
 * encoded bytes and goes out only with senden. From then on, incoming bytes pass through leeren
 * into eingang_, where nachrichtLesen splits them into messages and puts clipboard texts in
 * ausschnitte_ for ausschnittAbwarten. Failures are thrown as std::runtime_error.
 */
#include "rfb.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace folvarix::rfb {

namespace {

constexpr int lesezeitMs = 10000; // a handshake step the server does not answer within this fails

std::runtime_error fehler(const std::string& was) {
    return std::runtime_error("RFB: " + was);
}

// Reads errno, so it must be called before anything else can overwrite the failed call's value.
std::runtime_error systemfehler(const std::string& was) {
    return fehler(was + ": " + std::strerror(errno));
}

// RFB numbers are big-endian: 00 00 01 02 gives 258. The bytes are widened before the shift
// because a first byte of 0x80 or more, shifted by 24 as an int, would not fit.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
void put16(std::vector<std::uint8_t>& v, std::uint32_t w) {
    v.push_back(static_cast<std::uint8_t>(w >> 8));
    v.push_back(static_cast<std::uint8_t>(w));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t w) {
    put16(v, w >> 16);
    put16(v, w & 0xffff);
}

int verbinden(const std::string& pfad) {
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    // Equal length is refused too, since the terminating zero copied below needs a byte of its
    // own.
    if (pfad.size() >= sizeof adresse.sun_path) {
        throw fehler("socket path too long: " + pfad);
    }
    std::memcpy(adresse.sun_path, pfad.c_str(), pfad.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw systemfehler("socket");
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) {
        // close may change errno, and the message must give the reason connect failed.
        const int e = errno;
        close(fd);
        errno = e;
        throw systemfehler("cannot connect to " + pfad);
    }
    return fd;
}

} // namespace

Verbindung::Verbindung(const std::string& pfad) : fd_(verbinden(pfad)) {
    try {
        // The greeting is 12 bytes without a terminating zero, such as "RFB 003.008\n": the major
        // number starts at offset 4, the minor at 8. Messages quote 11 bytes to leave out the
        // newline.
        char version[12];
        lesen(version, sizeof version);
        if (std::memcmp(version, "RFB ", 4) != 0) {
            throw fehler("not an RFB server (greeting " + std::string(version, 11) + ")");
        }
        const int haupt = std::atoi(std::string(version + 4, 3).c_str());
        const int neben = std::atoi(std::string(version + 8, 3).c_str());
        if (haupt < 3 || (haupt == 3 && neben < 8)) {
            throw fehler("server speaks only " + std::string(version, 11) + ", 3.8 needed");
        }
        schreiben("RFB 003.008\n", 12);

        std::uint8_t anzahl = 0;
        lesen(&anzahl, 1);
        // A refusal is followed by a length and that many bytes of reason. This may be called only
        // where the protocol sends one: after a count of zero security types or a nonzero security
        // result.
        auto grundLesen = [this] {
            std::uint8_t laenge[4];
            lesen(laenge, 4);
            std::string grund(u32(laenge), '\0');
            lesen(grund.data(), grund.size());
            return grund;
        };
        if (anzahl == 0) {
            throw fehler("server refused the connection: " + grundLesen());
        }
        // The whole list is read even if None comes first; leftover bytes would be taken for the
        // security result.
        std::vector<std::uint8_t> arten(anzahl);
        lesen(arten.data(), arten.size());
        bool ohne = false;
        std::string angeboten;
        for (std::uint8_t a : arten) {
            ohne = ohne || a == 1;
            if (!angeboten.empty()) {
                angeboten += ',';
            }
            angeboten += std::to_string(a);
        }
        if (!ohne) {
            throw fehler("server offers no security type None (1), only " + angeboten);
        }
        const std::uint8_t keine = 1;
        schreiben(&keine, 1);
        std::uint8_t ergebnis[4];
        lesen(ergebnis, 4);
        if (u32(ergebnis) != 0) {
            throw fehler("security handshake failed: " + grundLesen());
        }

        // Asks for a shared session, so that the server need not drop its other clients.
        const std::uint8_t geteilt = 1;
        schreiben(&geteilt, 1);
        // ServerInit: the size, the pixel format and the desktop's name, none of which input
        // needs.
        std::uint8_t init[24];
        // The name's length is in the last four of the 24 bytes. The name has to be consumed
        // although it is not used, or nachrichtLesen would later take its first byte for a message
        // type.
        lesen(init, sizeof init);
        std::string name(u32(init + 20), '\0');
        lesen(name.data(), name.size());
    } catch (...) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        close(fd_);
        throw;
    }
}

// The source is left with -1, which its destructor skips; otherwise the socket would be closed
// twice.
Verbindung::Verbindung(Verbindung&& andere) noexcept
    : fd_(std::exchange(andere.fd_, -1)), warteschlange_(std::move(andere.warteschlange_)),
      eingang_(std::move(andere.eingang_)), ausschnitte_(std::move(andere.ausschnitte_)) {}

Verbindung::~Verbindung() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Each attempt includes the full handshake, and any runtime error leads to another one until the
// time is up; then the last error goes to the caller. The deadline is checked only after a
// failure, so at least one attempt is made, and a slow one can overrun it.
Verbindung Verbindung::warteAuf(const std::string& pfad, int geduldMs) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(geduldMs);
    for (;;) {
        try {
            return Verbindung(pfad);
        } catch (const std::runtime_error&) {
            if (std::chrono::steady_clock::now() > ende) {
                throw;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Verbindung::zeiger(int x, int y, std::uint8_t knoepfe) {
    // The message has 16 bits for each coordinate; a larger value would be cut off and land
    // elsewhere, 65536 at 0.
    if (x < 0 || y < 0 || x > 0xffff || y > 0xffff) {
        throw fehler("pointer position out of range: " + std::to_string(x) + "," +
                     std::to_string(y));
    }
    warteschlange_.push_back(5);
    warteschlange_.push_back(knoepfe);
    put16(warteschlange_, static_cast<std::uint32_t>(x));
    put16(warteschlange_, static_cast<std::uint32_t>(y));
}

void Verbindung::taste(std::uint32_t keysym, bool unten) {
    warteschlange_.push_back(4);
    warteschlange_.push_back(unten ? 1 : 0);
    put16(warteschlange_, 0);
    put32(warteschlange_, keysym);
}

void Verbindung::senden() {
    // Reading first keeps the server from ever blocking on us while we write.
    leeren();
    schreiben(warteschlange_.data(), warteschlange_.size());
    // Reached only when everything was written; after an exception the queue still holds its
    // input.
    warteschlange_.clear();
}

// Texts come out in order of arrival, so one that arrived before the call is returned at once.
// Even with no patience left, what is already there is looked at once.
std::string Verbindung::ausschnittAbwarten(int geduldMs) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(geduldMs);
    for (;;) {
        leeren();
        if (!ausschnitte_.empty()) {
            std::string text = std::move(ausschnitte_.front());
            ausschnitte_.pop_front();
            return text;
        }
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
            ende - std::chrono::steady_clock::now());
        if (rest.count() <= 0) {
            throw fehler("no clipboard text within " + std::to_string(geduldMs) + " ms");
        }
        pollfd p{fd_, POLLIN, 0};
        // The result is not needed: the next round reads whatever came and checks the time again.
        // A bell also ends the wait early.
        poll(&p, 1, static_cast<int>(rest.count()));
    }
}

void Verbindung::leeren() {
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        const int r = poll(&p, 1, 0);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            throw systemfehler("poll");
        }
        if (r == 0) {
            break;
        }
        std::uint8_t puffer[4096];
        // Does not block even if the data poll announced is gone; the loop then simply polls
        // again.
        const ssize_t n = recv(fd_, puffer, sizeof puffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n < 0) {
            throw systemfehler("reading from the server");
        }
        if (n == 0) {
            throw fehler("the server closed the connection");
        }
        eingang_.insert(eingang_.end(), puffer, puffer + n);
    }
    while (nachrichtLesen()) {
    }
}

// Takes one complete server message from eingang_, if it is all there.
bool Verbindung::nachrichtLesen() {
    if (eingang_.empty()) {
        return false;
    }
    std::size_t laenge = 0;
    switch (eingang_[0]) {
    case 2: // Bell
        laenge = 1;
        break;
    case 3: { // ServerCutText: type, 3 padding, u32 length, text
        // An incomplete message stays in eingang_ untouched until more bytes arrive. With a text
        // of 5 bytes, 13 are needed; at 10 this returns false.
        if (eingang_.size() < 8) {
            return false;
        }
        const std::uint32_t n = u32(eingang_.data() + 4);
        if (eingang_.size() < 8 + std::size_t{n}) {
            return false;
        }
        ausschnitte_.emplace_back(eingang_.begin() + 8, eingang_.begin() + 8 + n);
        laenge = 8 + n;
        break;
    }
    default:
        // Without knowing the type's length, the start of the next message cannot be found.
        throw fehler("unexpected server message of type " + std::to_string(eingang_[0]));
    }
    eingang_.erase(eingang_.begin(), eingang_.begin() + static_cast<std::ptrdiff_t>(laenge));
    return true;
}

// Returns only once all the bytes are there. The time limit applies to each wait, not to the
// total, and a length of 0, as for an empty name, returns without waiting.
void Verbindung::lesen(void* ziel, std::size_t laenge) {
    auto* p = static_cast<std::uint8_t*>(ziel);
    while (laenge > 0) {
        pollfd w{fd_, POLLIN, 0};
        const int r = poll(&w, 1, lesezeitMs);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            throw systemfehler("poll");
        }
        if (r == 0) {
            throw fehler("the server did not answer within " + std::to_string(lesezeitMs) + " ms");
        }
        const ssize_t n = recv(fd_, p, laenge, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw systemfehler("reading from the server");
        }
        if (n == 0) {
            throw fehler("the server closed the connection during the handshake");
        }
        p += n;
        laenge -= static_cast<std::size_t>(n);
    }
}

void Verbindung::schreiben(const void* daten, std::size_t laenge) {
    const auto* p = static_cast<const std::uint8_t*>(daten);
    while (laenge > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error here instead of a SIGPIPE that would end the process.
        const ssize_t n = send(fd_, p, laenge, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw systemfehler("writing to the server");
        }
        p += n;
        laenge -= static_cast<std::size_t>(n);
    }
}

} // namespace folvarix::rfb
