// Headless sway, wayvnc, sway's IPC and grim.
#include "wsitzung.h"

#include "rfb.h"
#include "ruhe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folvarix::bildschirm {

namespace {

namespace fs = std::filesystem;

const char* const benutzer = "folvarix-wayland";

// One output the size of the X tests' screen; no bar, no borders, nothing drawn but the clients.
// Keys do not repeat: a press and its release may lie far apart on a busy machine, and the tests
// send no key that should repeat.
const char* const konfiguration = R"(output HEADLESS-1 mode 1280x1024 position 0 0 scale 1
xwayland disable
default_border none
default_floating_border none
focus_follows_mouse no
mouse_warping none
focus_on_window_activation focus
input type:keyboard {
    repeat_delay 600000
    repeat_rate 1
}
)";

// A cursor theme whose every cursor is one transparent pixel. The compositor draws the pointer
// into the pictures it copies (its own over the background, the program's over the window); with
// this theme, used by sway and by the program, it draws nothing.
void leeresZeigerthema(const std::string& ordner) {
    const std::string themen = ordner + "/cursors";
    const std::string zeiger = themen + "/leer/cursors";
    fs::create_directories(zeiger);
    // An Xcursor file: its header, one table entry, one 1 x 1 image of nominal size 24.
    const unsigned char datei[] = {
        'X', 'c', 'u', 'r', 16, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0,    // magic, header, version,
                                                                    // 1 entry
        2, 0, 0xfd, 0xff, 24, 0, 0, 0, 28, 0, 0, 0,                 // image, size 24, at byte 28
        36, 0, 0, 0, 2, 0, 0xfd, 0xff, 24, 0, 0, 0, 1, 0, 0, 0,     // chunk header
        1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 1 x 1, hot spot, delay
        0, 0, 0, 0};                                                // one transparent pixel
    schreiben(zeiger + "/left_ptr",
              std::string(reinterpret_cast<const char*>(datei), sizeof datei));
    for (const char* name : {"default",
                             "arrow",
                             "top_left_arrow",
                             "pointer",
                             "hand1",
                             "hand2",
                             "pointing_hand",
                             "text",
                             "xterm",
                             "ibeam",
                             "wait",
                             "watch",
                             "progress",
                             "left_ptr_watch",
                             "half-busy",
                             "crosshair",
                             "cross",
                             "help",
                             "question_arrow",
                             "whats_this",
                             "not-allowed",
                             "forbidden",
                             "crossed_circle",
                             "move",
                             "fleur",
                             "size_all",
                             "all-scroll",
                             "grab",
                             "openhand",
                             "grabbing",
                             "closedhand",
                             "copy",
                             "alias",
                             "col-resize",
                             "split_h",
                             "sb_h_double_arrow",
                             "row-resize",
                             "split_v",
                             "sb_v_double_arrow",
                             "ns-resize",
                             "ew-resize",
                             "nesw-resize",
                             "nwse-resize",
                             "n-resize",
                             "s-resize",
                             "e-resize",
                             "w-resize",
                             "ne-resize",
                             "nw-resize",
                             "se-resize",
                             "sw-resize",
                             "size_ver",
                             "size_hor",
                             "size_bdiag",
                             "size_fdiag",
                             "top_side",
                             "bottom_side",
                             "left_side",
                             "right_side",
                             "top_left_corner",
                             "top_right_corner",
                             "bottom_left_corner",
                             "bottom_right_corner",
                             "cell",
                             "context-menu",
                             "no-drop",
                             "dnd-none",
                             "dnd-move",
                             "dnd-copy",
                             "dnd-link"}) {
        fs::create_symlink("left_ptr", zeiger + "/" + name);
    }
    fs::create_directory_symlink("leer", themen + "/default"); // sway asks for "default"
    schreiben(themen + "/leer/index.theme", "[Icon Theme]\nName=leer\n");
}

std::vector<std::string> zeigerumgebung(const std::string& ordner) {
    return {"XCURSOR_PATH=" + ordner + "/cursors", "XCURSOR_THEME=leer", "XCURSOR_SIZE=24"};
}

// The user sway runs as when the tests run as root, made when missing.
std::pair<uid_t, gid_t> swayBenutzer() {
    if (const passwd* p = getpwnam(benutzer)) {
        return {p->pw_uid, p->pw_gid};
    }
    const std::string befehl = std::string("useradd --system --no-create-home --home-dir "
                                           "/nonexistent --shell /usr/sbin/nologin ") +
                               benutzer + " >/dev/null 2>&1";
    if (std::system(befehl.c_str()) != 0 && getpwnam(benutzer) == nullptr) {
        throw std::runtime_error(std::string("cannot make the user ") + benutzer + " for sway");
    }
    const passwd* p = getpwnam(benutzer);
    return {p->pw_uid, p->pw_gid};
}

std::string nachricht(int typ, const std::string& nutzlast) {
    std::string n = "i3-ipc";
    const auto laenge = static_cast<std::uint32_t>(nutzlast.size());
    const auto art = static_cast<std::uint32_t>(typ);
    n.append(reinterpret_cast<const char*>(&laenge), 4);
    n.append(reinterpret_cast<const char*>(&art), 4);
    return n + nutzlast;
}

bool allesLesen(int fd, char* ziel, std::size_t laenge) {
    while (laenge > 0) {
        const ssize_t n = read(fd, ziel, laenge);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        ziel += n;
        laenge -= static_cast<std::size_t>(n);
    }
    return true;
}

QJsonObject rechteck(const QJsonObject& knoten, const char* name) {
    return knoten.value(QLatin1String(name)).toObject();
}

// The views of the tree, depth first, tiled before floating: the stacking order, bottom to top.
template <class Tun> void ansichten(const QJsonObject& knoten, Tun&& tun) {
    if (knoten.contains(QLatin1String("shell"))) {
        tun(knoten);
    }
    for (const char* kinder : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& kind : knoten.value(QLatin1String(kinder)).toArray()) {
            ansichten(kind.toObject(), tun);
        }
    }
}

} // namespace

// ---- sway and wayvnc ---------------------------------------------------------------------------

WaylandServer::WaylandServer() {
    char vorlage[] = "/tmp/folvarix-wayland-XXXXXX";
    if (mkdtemp(vorlage) == nullptr) {
        throw std::runtime_error("cannot make a folder for sway");
    }
    ordner_ = vorlage;
    chmod(ordner_.c_str(), 0755);
    laufzeit_ = ordner_ + "/sway-runtime";
    klienten_ = ordner_ + "/client-runtime";
    mkdir(laufzeit_.c_str(), 0700);
    mkdir(klienten_.c_str(), 0700);
    schreiben(ordner_ + "/sway.config", konfiguration);
    schreiben(ordner_ + "/wayvnc.config", "");
    leeresZeigerthema(ordner_);

    std::vector<std::string> umgebung = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                         "HOME=" + ordner_,
                                         "XDG_RUNTIME_DIR=" + laufzeit_,
                                         "WLR_BACKENDS=headless",
                                         "WLR_HEADLESS_OUTPUTS=1",
                                         "WLR_LIBINPUT_NO_DEVICES=1",
                                         "WLR_RENDERER=pixman"};
    const auto zeiger = zeigerumgebung(ordner_);
    umgebung.insert(umgebung.end(), zeiger.begin(), zeiger.end());
    // setpriv has sway ended with the test, however the test ends (a time-out's kill, say), and
    // for a root caller gives it the user's rights.
    std::vector<std::string> befehl = {"setpriv", "--pdeathsig", "SIGTERM"};
    if (geteuid() == 0) {
        const auto [uid, gid] = swayBenutzer();
        if (chown(laufzeit_.c_str(), uid, gid) != 0) {
            throw std::runtime_error("cannot hand sway its runtime folder");
        }
        befehl.insert(befehl.end(), {"--reuid=" + std::to_string(uid),
                                     "--regid=" + std::to_string(gid), "--clear-groups"});
    }
    befehl.insert(befehl.end(), {"--", "sway", "-c", ordner_ + "/sway.config"});
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    const std::string protokoll = ordner_ + "/sway.log";
    posix_spawn_file_actions_addopen(&aktionen, 1, protokoll.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&aktionen, 1, 2);
    sway_ = prozessStarten(befehl, umgebung, &aktionen);
    posix_spawn_file_actions_destroy(&aktionen);

    // Ready once its IPC socket answers; the Wayland socket is made before it.
    const auto swayLaeuft = [this] { return waitpid(sway_, nullptr, WNOHANG) == 0; };
    const bool bereit = warteBis(
        [&] {
            for (const auto& e : fs::directory_iterator(laufzeit_)) {
                const std::string name = e.path().filename();
                if (name.starts_with("sway-ipc.") && name.ends_with(".sock")) {
                    ipc_ = e.path();
                } else if (name.starts_with("wayland-") && !name.ends_with(".lock")) {
                    anzeige_ = e.path();
                }
            }
            if (!ipc_.empty() && !anzeige_.empty()) {
                try {
                    ipc(7);
                    return true;
                } catch (const std::runtime_error&) {
                }
            }
            return !swayLaeuft();
        },
        langeGeduld, 20ms);
    if (!bereit || !swayLaeuft()) {
        const std::string text = lesen(protokoll);
        aufraeumen();
        throw std::runtime_error("sway did not start: " + text);
    }

    vnc_ = ordner_ + "/vnc.sock";
    std::vector<std::string> vncUmgebung = klientenumgebung();
    vncUmgebung.push_back("HOME=" + ordner_);
    vncUmgebung.push_back("PATH=/usr/bin:/bin");
    posix_spawn_file_actions_t vncAktionen;
    posix_spawn_file_actions_init(&vncAktionen);
    const std::string vncProtokoll = ordner_ + "/wayvnc.log";
    posix_spawn_file_actions_addopen(&vncAktionen, 1, vncProtokoll.c_str(), O_WRONLY | O_CREAT,
                                     0644);
    posix_spawn_file_actions_adddup2(&vncAktionen, 1, 2);
    // wayvnc writes to its clients without guarding against SIGPIPE: a client that has just
    // hung up would end it. An ignored signal stays ignored across exec.
    wayvnc_ = prozessStarten({"setpriv", "--pdeathsig", "SIGTERM", "--", "sh", "-c",
                              "trap '' PIPE; exec wayvnc \"$@\"", "wayvnc", "-C",
                              ordner_ + "/wayvnc.config", "-u", vnc_},
                             vncUmgebung, &vncAktionen);
    posix_spawn_file_actions_destroy(&vncAktionen);
    // Ready once its socket is there: it is bound and listening before it shows.
    struct stat info {};
    if (!warteBis(
            [&] {
                return stat(vnc_.c_str(), &info) == 0 || waitpid(wayvnc_, nullptr, WNOHANG) != 0;
            },
            langeGeduld, 20ms) ||
        stat(vnc_.c_str(), &info) != 0) {
        aufraeumen();
        throw std::runtime_error("wayvnc did not start");
    }
    try {
        primaerWeitergegeben_ = gibtPrimaereWeiter();
    } catch (const std::runtime_error& fehler) {
        aufraeumen();
        throw std::runtime_error(std::string("wayvnc hands on no clipboard: ") + fehler.what());
    }
}

WaylandServer::~WaylandServer() {
    aufraeumen();
}

void WaylandServer::aufraeumen() {
    prozessEndenLassen(wayvnc_);
    prozessEndenLassen(sway_);
    ordnerEntfernen(ordner_);
}

std::vector<std::string> WaylandServer::klientenumgebung() const {
    std::vector<std::string> u = {"WAYLAND_DISPLAY=" + anzeige_, "XDG_RUNTIME_DIR=" + klienten_};
    const auto zeiger = zeigerumgebung(ordner_);
    u.insert(u.end(), zeiger.begin(), zeiger.end());
    return u;
}

std::vector<std::string> WaylandServer::umgebung() const {
    std::vector<std::string> u = klientenumgebung();
    u.push_back("QT_QPA_PLATFORM=wayland");
    return u;
}

void WaylandServer::kopieren(const std::string& text, bool primaer) const {
    std::vector<std::string> u = klientenumgebung();
    u.push_back("PATH=/usr/bin:/bin");
    std::vector<std::string> befehl = {"wl-copy"};
    if (primaer) {
        befehl.push_back("--primary");
    }
    befehl.push_back(text);
    // wl-copy hands the text to a process of its own, which serves it until sway ends.
    if (!ausgabeVon(befehl, u)) {
        throw std::runtime_error("wl-copy failed");
    }
}

// wayvnc hands every new selection to its clients as a clipboard text, even to one in the middle
// of its handshake, which that breaks. So each is set while a connection of our own watches, and
// is waited for there: nothing connects before wayvnc has handed it on. Whether it hands on the
// primary selection too, the start found out.
void WaylandServer::auswahlSetzen(const std::string& text) const {
    rfb::Verbindung zeuge = rfb::Verbindung::warteAuf(vnc_, langeGeduld.count());
    for (const bool primaer : {true, false}) {
        kopieren(text, primaer);
        if (!primaer || primaerWeitergegeben_) {
            while (zeuge.ausschnittAbwarten(langeGeduld.count()) != text) {
            }
        }
    }
}

// The primary selection set first, then the clipboard: wayvnc takes them in that order, so the
// primary's text comes before the clipboard's where it hands that on at all.
bool WaylandServer::gibtPrimaereWeiter() const {
    rfb::Verbindung zeuge = rfb::Verbindung::warteAuf(vnc_, langeGeduld.count());
    kopieren("primary", true);
    kopieren("clipboard", false);
    const bool primaer = zeuge.ausschnittAbwarten(langeGeduld.count()) == "primary";
    if (primaer) {
        zeuge.ausschnittAbwarten(langeGeduld.count()); // the clipboard's
    }
    return primaer;
}

std::string WaylandServer::ipc(int typ, const std::string& nutzlast) const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    if (fd < 0 || ipc_.size() >= sizeof adresse.sun_path) {
        throw std::runtime_error("cannot reach sway's IPC");
    }
    std::memcpy(adresse.sun_path, ipc_.c_str(), ipc_.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) {
        close(fd);
        throw std::runtime_error("cannot connect to sway's IPC");
    }
    const std::string n = nachricht(typ, nutzlast);
    char kopf[14];
    std::string antwort;
    const bool gut = write(fd, n.data(), n.size()) == static_cast<ssize_t>(n.size()) &&
                     allesLesen(fd, kopf, sizeof kopf);
    if (gut) {
        std::uint32_t laenge = 0;
        std::memcpy(&laenge, kopf + 6, 4);
        antwort.resize(laenge);
        if (!allesLesen(fd, antwort.data(), laenge)) {
            antwort.clear();
        }
    }
    close(fd);
    if (!gut || antwort.empty()) {
        throw std::runtime_error("sway's IPC did not answer");
    }
    return antwort;
}

void WaylandServer::befehl(const std::string& text) const {
    const QJsonArray ergebnisse =
        QJsonDocument::fromJson(QByteArray::fromStdString(ipc(0, text))).array();
    for (const QJsonValue& e : ergebnisse) {
        if (!e.toObject().value(QLatin1String("success")).toBool()) {
            throw std::runtime_error(
                "sway refused \"" + text +
                "\": " + e.toObject().value(QLatin1String("error")).toString().toStdString());
        }
    }
}

// ---- one program's view: its parts
// ----------------------------------------------------------------

namespace {

// The program's windows in sway's tree; the close request through sway.
class SwayFenster : public Fensterblick {
public:
    explicit SwayFenster(const WaylandServer& server) : server_(server) {}

    std::vector<Fenster> fensterVon(pid_t pid) override {
        std::vector<Fenster> fenster;
        ansichten(baum(), [&](const QJsonObject& k) {
            if (k.value(QLatin1String("pid")).toInt() != pid ||
                !k.value(QLatin1String("visible")).toBool()) {
                return;
            }
            const QJsonObject r = rechteck(k, "rect"), w = rechteck(k, "window_rect");
            Fenster f;
            f.id = static_cast<XWindow>(k.value(QLatin1String("id")).toInteger());
            f.x = r.value(QLatin1String("x")).toInt() + w.value(QLatin1String("x")).toInt();
            f.y = r.value(QLatin1String("y")).toInt() + w.value(QLatin1String("y")).toInt();
            f.breite = w.value(QLatin1String("width")).toInt();
            f.hoehe = w.value(QLatin1String("height")).toInt();
            f.titel = k.value(QLatin1String("name")).toString().toStdString();
            fenster.push_back(f);
        });
        return fenster;
    }

    XWindow fokus() override {
        XWindow fokus = 0;
        ansichten(baum(), [&](const QJsonObject& k) {
            if (k.value(QLatin1String("focused")).toBool()) {
                fokus = static_cast<XWindow>(k.value(QLatin1String("id")).toInteger());
            }
        });
        return fokus;
    }

    void schliessenAnfordern(const Fenster& fenster) override {
        server_.befehl("[con_id=" + std::to_string(fenster.id) + "] kill");
    }

private:
    QJsonObject baum() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(server_.ipc(4))).object();
    }

    const WaylandServer& server_;
};

// wayvnc takes key symbols, not keys, and sets Shift itself to the level of the key that carries
// the symbol: a Tab sent with Shift held arrives as Tab. So with Shift held, the symbol sent is
// the one the key gives with Shift on a US keyboard, as the X server makes it.
XKeySym mitUmschalt(XKeySym taste) {
    const std::string ziffern = "0123456789", darueber = ")!@#$%^&*(";
    if (taste == 0xff09) { // Tab
        return 0xfe20;     // ISO_Left_Tab
    }
    if (taste >= 'a' && taste <= 'z') {
        return taste - 'a' + 'A';
    }
    if (const auto i = ziffern.find(static_cast<char>(taste));
        taste < 0x80 && i != std::string::npos) {
        return static_cast<unsigned char>(darueber[i]);
    }
    return taste;
}

// Pointer and keys through wayvnc, which hands them to sway's virtual pointer and keyboard.
class VncEingabe : public Eingabe {
public:
    explicit VncEingabe(const WaylandServer& server) : vnc_(verbinden(server)) {}

    void zeiger(int x, int y) override {
        x_ = x;
        y_ = y;
        vnc_.zeiger(x_, y_, knoepfe_);
    }

    void knopf(int knopf, bool druecken) override {
        if (knopf < 1 || knopf > 7) {
            throw std::runtime_error("no mouse button " + std::to_string(knopf));
        }
        const auto bit = static_cast<std::uint8_t>(1u << (knopf - 1));
        knoepfe_ = druecken ? knoepfe_ | bit : knoepfe_ & ~bit;
        vnc_.zeiger(x_, y_, knoepfe_);
    }

    void taste(XKeySym taste, bool druecken) override {
        if (taste == 0xffe1) { // Shift_L
            umschalt_ = druecken;
        } else if (umschalt_) {
            taste = mitUmschalt(taste);
        }
        vnc_.taste(static_cast<std::uint32_t>(taste), druecken);
    }

    void senden() override { vnc_.senden(); }

private:
    // wayvnc's connection; where there is none, what wayvnc said.
    static rfb::Verbindung verbinden(const WaylandServer& server) {
        try {
            return rfb::Verbindung::warteAuf(server.vncPfad(), 60000);
        } catch (const std::runtime_error& fehler) {
            const std::string text = lesen(fs::path(server.vncPfad()).parent_path() / "wayvnc.log");
            int status = 0;
            const pid_t ende = waitpid(server.vncPid(), &status, WNOHANG);
            const std::string wie =
                ende == 0  ? "runs"
                : ende < 0 ? "has ended"
                : WIFSIGNALED(status)
                    ? "was ended by signal " + std::to_string(WTERMSIG(status))
                    : "has ended with status " + std::to_string(WEXITSTATUS(status));
            throw std::runtime_error(std::string(fehler.what()) + "; wayvnc " + wie +
                                     " and said: " + text);
        }
    }

    rfb::Verbindung vnc_;
    int x_ = 0, y_ = 0;
    std::uint8_t knoepfe_ = 0;
    bool umschalt_ = false; // Shift is held
};

// Pictures through wlroots' screen copy (grim).
class GrimBilder : public Bildquelle {
public:
    explicit GrimBilder(const WaylandServer& server) : server_(server) {
        const QJsonArray ausgaben =
            QJsonDocument::fromJson(QByteArray::fromStdString(server.ipc(3))).array();
        const QJsonObject r = rechteck(ausgaben.first().toObject(), "rect");
        breite_ = r.value(QLatin1String("width")).toInt();
        hoehe_ = r.value(QLatin1String("height")).toInt();
    }

    Bild bildschirm(int x, int y, int breite, int hoehe) override;
    std::pair<int, int> bildschirmgroesse() override { return {breite_, hoehe_}; }

private:
    const WaylandServer& server_;
    int breite_ = 0, hoehe_ = 0;
};

Bild GrimBilder::bildschirm(int x, int y, int breite, int hoehe) {
    Bild bild;
    bild.breite = breite;
    bild.hoehe = hoehe;
    bild.pixel.assign(static_cast<std::size_t>(breite) * hoehe, 0xff000000u);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + breite, breite_), y1 = std::min(y + hoehe, hoehe_);
    if (x1 <= x0 || y1 <= y0) {
        return bild;
    }
    std::vector<std::string> u = server_.klientenumgebung();
    u.push_back("PATH=/usr/bin:/bin");
    const std::string region = std::to_string(x0) + "," + std::to_string(y0) + " " +
                               std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0);
    const auto ppm = ausgabeVon({"grim", "-t", "ppm", "-g", region, "-"}, u);
    // P6, width, height, 255, one byte of white space, then RGB rows.
    int b = 0, h = 0, tiefe = 0, gelesen = 0;
    if (!ppm || std::sscanf(ppm->c_str(), "P6 %d %d %d%n", &b, &h, &tiefe, &gelesen) != 3 ||
        b != x1 - x0 || h != y1 - y0 || tiefe != 255 ||
        ppm->size() != static_cast<std::size_t>(gelesen) + 1 + 3u * b * h) {
        throw std::runtime_error("grim gave no picture of " + region);
    }
    const auto* rgb = reinterpret_cast<const unsigned char*>(ppm->data()) + gelesen + 1;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < b; ++i) {
            const unsigned char* p = rgb + 3 * (static_cast<std::size_t>(j) * b + i);
            bild.pixel[static_cast<std::size_t>(y0 - y + j) * breite + (x0 - x + i)] =
                std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        }
    }
    return bild;
}

} // namespace

Sitzung WaylandServer::verbinden() const {
    auto bilder = std::make_shared<GrimBilder>(*this);
    // Input passes wayvnc, then sway, then reaches the program.
    auto abgleich = std::make_shared<RuheAbgleich>(std::vector<pid_t>{wayvnc_, sway_}, bilder);
    return {std::make_shared<SwayFenster>(*this), std::make_shared<VncEingabe>(*this), bilder,
            abgleich};
}

} // namespace folvarix::bildschirm
