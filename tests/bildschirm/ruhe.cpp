// Thread states from /proc, receive queues of Unix sockets from the kernel's socket diagnostics.
#include "ruhe.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace folvarix::bildschirm {

namespace {

// Every Unix socket of the system by inode, with how many bytes wait unread in it.
std::map<unsigned, unsigned> unixSteckdosen() {
    const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) {
        throw std::runtime_error("no socket diagnostics (NETLINK_SOCK_DIAG)");
    }
    // Header and request lie in one struct so that a single send hands the kernel one whole
    // netlink message. The empty braces zero the fields not set below.
    struct {
        nlmsghdr kopf;
        unix_diag_req anfrage;
    } anfrage{};
    anfrage.kopf.nlmsg_len = sizeof anfrage;
    anfrage.kopf.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // A dump asks for every matching socket instead of one, so the answer may come as several
    // datagrams, each with several messages. The loop below therefore reads until the closing
    // NLMSG_DONE.
    anfrage.kopf.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    anfrage.anfrage.sdiag_family = AF_UNIX;
    anfrage.anfrage.udiag_states = ~0u;
    anfrage.anfrage.udiag_show = UDIAG_SHOW_RQLEN;
    if (send(fd, &anfrage, sizeof anfrage, 0) != static_cast<ssize_t>(sizeof anfrage)) {
        close(fd);
        throw std::runtime_error("socket diagnostics: the request failed");
    }
    std::map<unsigned, unsigned> dosen;
    alignas(nlmsghdr) char puffer[32768];
    for (bool fertig = false; !fertig;) {
        const ssize_t gelesen = recv(fd, puffer, sizeof puffer, 0);
        if (gelesen <= 0) {
            close(fd);
            throw std::runtime_error("socket diagnostics: no answer");
        }
        // NLMSG_NEXT lowers n by each message it steps over, and NLMSG_OK uses what is left to
        // stop at the end of this datagram.
        auto n = static_cast<unsigned>(gelesen);
        for (auto* h = reinterpret_cast<nlmsghdr*>(puffer); NLMSG_OK(h, n); h = NLMSG_NEXT(h, n)) {
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                fertig = true;
                break;
            }
            const auto* antwort = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
            unsigned ungelesen = 0;
            // What follows the fixed unix_diag_msg is a row of attributes. Their total length is
            // the message length without the netlink header and that fixed part.
            auto laenge = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof *antwort));
            for (auto* a = reinterpret_cast<const rtattr*>(antwort + 1); RTA_OK(a, laenge);
                 a = RTA_NEXT(a, laenge)) {
                if (a->rta_type == UNIX_DIAG_RQLEN) {
                    unix_diag_rqlen q{};
                    std::memcpy(&q, RTA_DATA(a), sizeof q);
                    // A listening socket counts connections not yet taken, which are not input.
                    ungelesen = antwort->udiag_state == 10 /* TCP_LISTEN */ ? 0 : q.udiag_rqueue;
                }
            }
            // A socket that came without the queue attribute is entered with 0 and so counts as
            // read.
            dosen[antwort->udiag_ino] = ungelesen;
        }
    }
    close(fd);
    return dosen;
}

// The inodes of the sockets a process holds open.
std::set<unsigned> steckdosenVon(pid_t pid) {
    std::set<unsigned> inodes;
    const std::string ordner = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(ordner.c_str());
    if (d == nullptr) {
        return inodes;
    }
    while (const dirent* e = readdir(d)) {
        char ziel[64] = {};
        const std::string pfad = ordner + "/" + e->d_name;
        // readlink writes no terminating zero. The zeroed buffer and the one byte held back supply
        // it for sscanf. A link to "socket:[4711]" yields inode 4711; files, pipes and the dot
        // entries do not match and are skipped.
        const ssize_t n = readlink(pfad.c_str(), ziel, sizeof ziel - 1);
        unsigned inode = 0;
        if (n > 0 && std::sscanf(ziel, "socket:[%u]", &inode) == 1) {
            inodes.insert(inode);
        }
    }
    closedir(d);
    return inodes;
}

// Every thread of the process sleeps or stands (S, T, t), or the process is gone.
bool schlaeft(pid_t pid) {
    const std::string ordner = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(ordner.c_str());
    if (d == nullptr) {
        return true;
    }
    bool alle = true;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') {
            continue;
        }
        std::ifstream stat(ordner + "/" + e->d_name + "/stat");
        std::string zeile;
        std::getline(stat, zeile);
        // The state follows the command's name in parentheses, which may itself hold any byte.
        const auto ende = zeile.rfind(')');
        // In "812 (a) b) S 1" the last parenthesis ends the name, and the state letter stands two
        // places after it, behind a space.
        if (ende == std::string::npos || ende + 2 >= zeile.size()) {
            continue; // the thread ended meanwhile
        }
        const char zustand = zeile[ende + 2];
        if (zustand != 'S' && zustand != 'T' && zustand != 't' && zustand != 'I') {
            alle = false;
        }
    }
    closedir(d);
    return alle;
}

} // namespace

// Looks at the threads, then at the queues, then at the threads again. Sleep alone is not enough,
// since bytes may lie in a socket whose reader has not woken yet. The first pass also spares the
// socket dump while a thread is still busy.
bool ruhig(const std::vector<pid_t>& prozesse) {
    for (pid_t p : prozesse) {
        if (!schlaeft(p)) {
            return false;
        }
    }
    const std::map<unsigned, unsigned> dosen = unixSteckdosen();
    for (pid_t p : prozesse) {
        for (unsigned inode : steckdosenVon(p)) {
            const auto dose = dosen.find(inode);
            // A process also holds sockets of other families, and may have opened one since the
            // dump. Neither is in the map, so neither is judged.
            if (dose == dosen.end()) {
                continue;
            }
            if (dose->second > 0) {
                return false;
            }
        }
    }
    // Asleep still: nothing woke them between the looks.
    for (pid_t p : prozesse) {
        if (!schlaeft(p)) {
            return false;
        }
    }
    return true;
}

// ---- the waits on a compositor
// ---------------------------------------------------------------------

bool RuheAbgleich::weitergereicht(pid_t programm, const std::function<bool()>& laeuft,
                                  Dauer geduld) {
    // A copy, so that the program joins the chain for this wait only. A pid of 0 waits for the
    // chain alone.
    std::vector<pid_t> prozesse = kette_;
    if (programm > 0) {
        prozesse.push_back(programm);
    }
    // The wait also ends when the program does, and ruhig() takes an ended process for quiet. The
    // last laeuft() turns both cases into false.
    return warteBis([&] { return ruhig(prozesse) || !laeuft(); }, geduld, 2ms) && laeuft();
}

bool RuheAbgleich::gezeichnetVomCompositor(const std::function<bool()>& laeuft, Dauer geduld) {
    if (!takt_) {
        return true;
    }
    // The frame may send the chain new messages, so it has to become quiet once more before a
    // picture is taken.
    takt_();
    return weitergereicht(0, laeuft, geduld);
}

bool RuheAbgleich::abgleichen(const Warteauftrag& auftrag) {
    return weitergereicht(auftrag.pid, auftrag.laeuft, auftrag.geduld);
}

// Takes pictures until two neighbours are equal, with the chain and the program quiet before each
// one. With pictures A, B, B the first comparison fails and the second succeeds, so three are
// taken; a window that keeps changing runs until the time is up.
bool RuheAbgleich::neuGemalt(const Warteauftrag& auftrag) {
    const auto ende = std::chrono::steady_clock::now() + auftrag.geduld;
    const Fenster& haupt = auftrag.haupt;
    const auto bild = [&] {
        return bilder_->bildschirm(haupt.x, haupt.y, haupt.breite, haupt.hoehe);
    };
    if (!weitergereicht(auftrag.pid, auftrag.laeuft, auftrag.geduld) ||
        !gezeichnetVomCompositor(auftrag.laeuft, auftrag.geduld)) {
        return false;
    }
    Bild vorher = bild();
    for (;;) {
        // Each round gets only the time left until the one deadline, so the rounds do not each
        // start the patience anew.
        const auto rest =
            std::chrono::duration_cast<Dauer>(ende - std::chrono::steady_clock::now());
        if (rest <= Dauer(0) || !weitergereicht(auftrag.pid, auftrag.laeuft, rest) ||
            !gezeichnetVomCompositor(auftrag.laeuft, rest)) {
            return false;
        }
        Bild jetzt = bild();
        if (jetzt == vorher) {
            return true;
        }
        vorher = std::move(jetzt);
    }
}

// Only the chain is waited for. The stopped program cannot empty its sockets, so naming it here
// could use up the whole patience. The condition that is always true stands in for laeuft, which
// leaves quiet or the patience to end the wait.
void RuheAbgleich::angehalten(pid_t) {
    weitergereicht(
        0, [] { return true; }, langeGeduld);
    gezeichnetVomCompositor([] { return true; }, langeGeduld);
}

// Unread bytes in the program's own socket are what this wait is to bring about, so again only the
// chain has to be quiet.
void RuheAbgleich::vorDemFortsetzen(pid_t) {
    weitergereicht(
        0, [] { return true; }, langeGeduld);
}

} // namespace folvarix::bildschirm
