// The program on a display server: what is the same on every server.
#include "sitzung.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts the program on a display server, sends it input and reads back its windows and pictures,
// all through the four backend parts in sitzung_. The constructor connects, spawns the program
// with its output going to a temporary file, and records the main window in haupt_, from which the
// input and picture positions are later reckoned. Input methods queue events and send them before
// they return; the waits hand the window, the pid and a check on the program's life to the
// backend. laeuft() notices the program's end and keeps it in status_. The free functions before
// the class handle processes, pipes and files.
extern char** environ;

namespace folvarix::bildschirm {

int dpi() {
    // The environment is read at the first call only, so a later change of the variable has no
    // effect in this process.
    static const int zoll = [] {
        const char* wert = std::getenv("FOLVARIX_BILDSCHIRM_DPI");
        return wert != nullptr && *wert != '\0' ? std::atoi(wert) : 96;
    }();
    return zoll;
}

int px(int v, int zoll) {
    // Rounded down, also below zero (the menu bar lies above the client area).
    const long z = static_cast<long>(v) * zoll + 48;
    // The 48 added above is half of 96, which turns rounding down into rounding to the nearest.
    // Division cuts toward zero, so values below zero need their own branch. At 120 dpi, 2 gives
    // 288 / 96 = 3 (from 2.5), and -2 gives -192, then -(287 / 96) = -2 (from -2.5).
    return static_cast<int>(z >= 0 ? z / 96 : -((-z + 95) / 96));
}

// The result is b by h even where the rectangle leaves the picture, since farbe() checks the
// bounds for each pixel. Negative x and y are therefore allowed.
Bild Bild::ausschnitt(int x, int y, int b, int h) const {
    Bild teil;
    teil.breite = b;
    teil.hoehe = h;
    teil.pixel.resize(static_cast<std::size_t>(b) * h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < b; ++i) {
            teil.pixel[static_cast<std::size_t>(j) * b + i] = farbe(x + i, y + j);
        }
    }
    return teil;
}

std::vector<char*> cStrings(const std::vector<std::string>& texte) {
    std::vector<char*> zeiger;
    for (const std::string& t : texte) {
        zeiger.push_back(const_cast<char*>(t.c_str()));
    }
    zeiger.push_back(nullptr);
    return zeiger;
}

std::vector<std::string> saubereUmgebung() {
    std::vector<std::string> umgebung;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string eintrag = *e;
        // The equals sign belongs to the comparison: QT_QPA_PLATFORMTHEME=, for one, stays in.
        if (!eintrag.starts_with("DISPLAY=") && !eintrag.starts_with("WAYLAND_DISPLAY=") &&
            !eintrag.starts_with("QT_QPA_PLATFORM=")) {
            umgebung.push_back(eintrag);
        }
    }
    return umgebung;
}

pid_t prozessStarten(const std::vector<std::string>& argumente,
                     const std::vector<std::string>& umgebung, const void* dateiaktionen) {
    std::vector<char*> argv = cStrings(argumente);
    std::vector<char*> envp = cStrings(umgebung);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, and that is what strerror gets. The command
    // name is looked up in the PATH of this process, not in the one passed in `umgebung`.
    const int fehler =
        posix_spawnp(&pid, argv[0], static_cast<const posix_spawn_file_actions_t*>(dateiaktionen),
                     nullptr, argv.data(), envp.data());
    if (fehler != 0) {
        throw std::runtime_error("cannot start " + argumente[0] + ": " + std::strerror(fehler));
    }
    return pid;
}

void prozessBeenden(pid_t pid) {
    // kill() takes 0 for the caller's own process group and -1 for every process it may signal, so
    // a pid that was never set must not get through.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void prozessEndenLassen(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waits without a limit, so the process has to end on SIGTERM. The -1 set afterwards makes
        // a second call do nothing.
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

void ordnerEntfernen(std::string& ordner) {
    if (!ordner.empty()) {
        std::error_code egal;
        std::filesystem::remove_all(ordner, egal);
        ordner.clear();
    }
}

std::pair<pid_t, int> aufraeumerStarten(const std::string& ordner, const std::string& sperre) {
    int leine[2];
    // Close-on-exec keeps both ends out of the programs started later. One that inherited the
    // writing end would hold the pipe open, and the shell would go on waiting after the test had
    // ended. The dup2 below gives the shell a standard input without that flag.
    if (pipe2(leine, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t eingang;
    posix_spawn_file_actions_init(&eingang);
    posix_spawn_file_actions_adddup2(&eingang, leine[0], 0);
    pid_t pid = -1;
    try {
        // The folder arrives as $0 and the lock's name as $1, so the shell does not interpret
        // special characters in them. cat returns when the last writing end is closed, flock then
        // waits until the lock can be taken, and only then is the folder removed.
        pid = prozessStarten({"sh", "-c",
                              "cat >/dev/null; [ -z \"$1\" ] || flock \"$0/$1\" true 2>/dev/null; "
                              "rm -rf \"$0\"",
                              ordner, sperre},
                             {"PATH=/usr/bin:/bin"}, &eingang);
    } catch (...) {
        posix_spawn_file_actions_destroy(&eingang);
        close(leine[0]);
        close(leine[1]);
        throw;
    }
    posix_spawn_file_actions_destroy(&eingang);
    close(leine[0]);
    return {pid, leine[1]};
}

std::pair<pid_t, int> prozessMitAusgabe(const std::vector<std::string>& argumente,
                                        const std::vector<std::string>& umgebung,
                                        const std::string& fehler) {
    int rohr[2];
    if (pipe2(rohr, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    // Standard output becomes the pipe's writing end. The error file is created if needed but not
    // emptied, so older content beyond the new text would stay.
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], 1);
    posix_spawn_file_actions_addopen(&aktionen, 2, fehler.c_str(), O_WRONLY | O_CREAT, 0644);
    try {
        const pid_t pid = prozessStarten(argumente, umgebung, &aktionen);
        posix_spawn_file_actions_destroy(&aktionen);
        // The parent's copy of the writing end must go, or a reader would never see the end of the
        // output.
        close(rohr[1]);
        return {pid, rohr[0]};
    } catch (...) {
        posix_spawn_file_actions_destroy(&aktionen);
        close(rohr[0]);
        close(rohr[1]);
        throw;
    }
}

std::optional<std::string> ausgabeVon(const std::vector<std::string>& argumente,
                                      const std::vector<std::string>& umgebung) {
    const auto [pid, ausgabe] = prozessMitAusgabe(argumente, umgebung);
    std::string text;
    char puffer[65536];
    for (;;) {
        const ssize_t n = read(ausgabe, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(puffer, static_cast<std::size_t>(n));
    }
    close(ausgabe);
    int status = 0;
    // Reaped only after the output has been read to its end. A program that writes more than the
    // pipe holds would block, and waiting for it first would never return.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

void schreiben(const std::string& pfad, const std::string& inhalt) {
    std::ofstream datei(pfad, std::ios::binary);
    datei << inhalt;
    if (!datei) {
        throw std::runtime_error("cannot write " + pfad);
    }
}

std::string lesen(const std::string& pfad) {
    std::ifstream datei(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), {}};
}

// ---- the program -------------------------------------------------------------------------------

Programm::Programm(const Anzeigeserver& server, const std::string& pfad,
                   const std::vector<std::string>& umgebung)
    : sitzung_(server.verbinden()) {
    char name[] = "/tmp/folvarix-ausgabe-XXXXXX";
    const int datei = mkstemp(name);
    // mkstemp has replaced the X's in `name` by now. Only the file's name is needed here, so the
    // descriptor is closed and the program opens the file itself.
    protokoll_ = name;
    close(datei);
    std::vector<std::string> env = saubereUmgebung();
    const std::vector<std::string> anzeige = server.umgebung();
    env.insert(env.end(), anzeige.begin(), anzeige.end());
    env.insert(env.end(), umgebung.begin(), umgebung.end());
    if (dpi() != 96 && server.art() != "wein") {
        // Qt scales the whole window by the factor (the program turns Qt's own choice of it off).
        char faktor[32];
        std::snprintf(faktor, sizeof faktor, "QT_SCALE_FACTOR=%g", dpi() / 96.0);
        env.emplace_back(faktor);
    }
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    // The order counts: descriptor 1 is opened first, then 2 is made a copy of it. Both share one
    // open file, so output and errors are appended in the order they are written.
    posix_spawn_file_actions_addopen(&aktionen, 1, protokoll_.c_str(), O_WRONLY | O_APPEND, 0);
    posix_spawn_file_actions_adddup2(&aktionen, 1, 2);
    pid_ = prozessStarten(server.startbefehl(pfad), env, &aktionen);
    posix_spawn_file_actions_destroy(&aktionen);

    // The main window is known by its title, the exact client width and a height above the
    // client's, since the menu bar adds to it: at 96 dpi, 945 wide and more than 673 high. An
    // ended program also ends the wait, and haupt_.id is then still 0, which the check below
    // catches.
    const bool gezeigt = warteBis(
        [this] {
            for (const Fenster& f : sitzung_.fenster->fensterVon(pid_)) {
                if (f.titel == "Folvarix" && f.breite == px(clientBreite) &&
                    f.hoehe > px(clientHoehe)) {
                    haupt_ = f;
                    return true;
                }
            }
            return !laeuft();
        },
        langeGeduld, 20ms);
    if (!gezeigt || haupt_.id == 0) {
        throw std::runtime_error("the main window did not appear; the program said: " + ausgabe());
    }
    if (!warteAufFokus(haupt_.id)) {
        throw std::runtime_error(
            "the main window did not take the input focus; the program said: " + ausgabe());
    }
}

Programm::~Programm() {
    // A program already reaped must not be signalled, as its pid may belong to another process by
    // now.
    if (laeuft()) {
        prozessBeenden(pid_);
    }
    sitzung_ = {};
    std::remove(protokoll_.c_str());
}

// ---- input -------------------------------------------------------------------------------------

void Programm::bewegen(int x, int y) {
    // haupt_ is in screen pixels already, so only the offset within the client area is scaled. At
    // 120 dpi, x = 100 lands 125 pixels right of the window's edge.
    sitzung_.eingabe->zeiger(haupt_.x + px(x), haupt_.y + menuehoehe() + px(y));
    sitzung_.eingabe->senden();
}

void Programm::klick(int x, int y, int knopfNummer, unsigned welche) {
    sitzung_.eingabe->zeiger(haupt_.x + px(x), haupt_.y + menuehoehe() + px(y));
    modifikatoren(welche, true);
    sitzung_.eingabe->knopf(knopfNummer, true);
    sitzung_.eingabe->knopf(knopfNummer, false);
    modifikatoren(welche, false);
    sitzung_.eingabe->senden();
}

void Programm::knopfDruecken(int knopfNummer) {
    // The button goes down wherever the pointer was last put, so bewegen() comes first. Calls of
    // it before knopfLoslassen() make a drag.
    sitzung_.eingabe->knopf(knopfNummer, true);
    sitzung_.eingabe->senden();
}

void Programm::knopfLoslassen(int knopfNummer) {
    sitzung_.eingabe->knopf(knopfNummer, false);
    sitzung_.eingabe->senden();
}

void Programm::tasteDruecken(XKeySym taste) {
    sitzung_.eingabe->taste(taste, true);
    sitzung_.eingabe->senden();
}

void Programm::tasteLoslassen(XKeySym taste) {
    sitzung_.eingabe->taste(taste, false);
    sitzung_.eingabe->senden();
}

void Programm::taste(XKeySym taste, unsigned welche) {
    modifikatoren(welche, true);
    sitzung_.eingabe->taste(taste, true);
    sitzung_.eingabe->taste(taste, false);
    modifikatoren(welche, false);
    sitzung_.eingabe->senden();
}

void Programm::modifikatoren(unsigned welche, bool druecken) {
    // Shift_L, Control_L, Alt_L and Insert.
    const std::pair<unsigned, XKeySym> tasten[] = {
        {shift, 0xffe1}, {strg, 0xffe3}, {alt, 0xffe9}, {einfg, 0xff63}};
    for (const auto& [bit, sym] : tasten) {
        // The modifiers are flags: shift | alt is 5 and sends two keys, Shift_L and Alt_L.
        if ((welche & bit) != 0) {
            sitzung_.eingabe->taste(sym, druecken);
        }
    }
}

void Programm::schliessenAnfordern(XWindow fenster) {
    // The backend wants the whole Fenster, so the id is looked up among the program's visible
    // windows. Nothing is sent when it is not there.
    for (const Fenster& f : sitzung_.fenster->fensterVon(pid_)) {
        if (f.id == fenster) {
            sitzung_.fenster->schliessenAnfordern(f);
            return;
        }
    }
}

// ---- waits -------------------------------------------------------------------------------------

bool Programm::abgleichen(Dauer geduld) {
    return laeuft() &&
           sitzung_.abgleich->abgleichen({haupt_, pid_, [this] { return laeuft(); }, geduld});
}

bool Programm::gezeichnet(Dauer geduld) {
    // Each half gets the full patience, so the call may take about twice `geduld`.
    return abgleichen(geduld) && neuGemalt(geduld);
}

bool Programm::neuGemalt(Dauer geduld) {
    return laeuft() &&
           sitzung_.abgleich->neuGemalt({haupt_, pid_, [this] { return laeuft(); }, geduld});
}

bool Programm::warteAufFokus(XWindow fenster, Dauer geduld) {
    const bool gefunden =
        warteBis([&] { return sitzung_.fenster->fokus() == fenster || !laeuft(); }, geduld);
    // The wait also ends when the program does, so laeuft() separates that case from a focus
    // gained.
    return gefunden && laeuft() && abgleichen(geduld);
}

// ---- what the screen shows ---------------------------------------------------------------------

Bild Programm::bildschirm(int x, int y, int breite, int hoehe) {
    return sitzung_.bilder->bildschirm(x, y, breite, hoehe);
}

Bild Programm::bild() {
    return bildschirm(haupt_.x, haupt_.y + menuehoehe(), px(clientBreite), px(clientHoehe));
}

std::vector<Fenster> Programm::nebenfenster() {
    std::vector<Fenster> neben;
    for (const Fenster& f : sitzung_.fenster->fensterVon(pid_)) {
        if (f.id != haupt_.id && f.breite > 1 && f.hoehe > 1) {
            neben.push_back(f);
        }
    }
    return neben;
}

std::optional<std::vector<Fenster>> Programm::warteAufNebenfenster(std::size_t anzahl,
                                                                   Dauer geduld) {
    std::vector<Fenster> gefunden;
    if (!warteBis(
            [&] {
                // The list from the look that matched is the one returned; it is not read again
                // after abgleichen().
                gefunden = nebenfenster();
                return gefunden.size() == anzahl;
            },
            geduld, 10ms) ||
        !abgleichen(geduld)) {
        return std::nullopt;
    }
    return gefunden;
}

std::pair<int, int> Programm::bildschirmgroesse() {
    return sitzung_.bilder->bildschirmgroesse();
}

// ---- the end -----------------------------------------------------------------------------------

bool Programm::laeuft() {
    // Once waitpid has reaped the program, its pid may be given to another process, so the stored
    // status answers from then on.
    if (status_) {
        return false;
    }
    int roh = 0;
    if (waitpid(pid_, &roh, WNOHANG) == pid_) {
        status_ = WIFEXITED(roh) ? WEXITSTATUS(roh) : -1;
        return false;
    }
    return true;
}

void Programm::anhalten() {
    if (laeuft()) {
        kill(pid_, SIGSTOP);
        // Stopped once the kernel says so: a look at the screen after this sees the last picture.
        siginfo_t info{};
        // WNOWAIT only looks at the stop and leaves its report in place for a later wait call.
        waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WNOWAIT);
        sitzung_.abgleich->angehalten(pid_);
    }
}

void Programm::zustellen() {
    sitzung_.abgleich->vorDemFortsetzen(pid_);
}

void Programm::fortsetzen() {
    // Comes before SIGCONT, so that the program finds the input sent meanwhile in its socket when
    // it wakes.
    zustellen();
    if (laeuft()) {
        kill(pid_, SIGCONT);
    }
}

std::optional<int> Programm::warteAufEnde(Dauer geduld) {
    // The result of the wait is not needed: status_ is still empty if the time ran out.
    warteBis([this] { return !laeuft(); }, geduld, 10ms);
    return status_;
}

std::string Programm::ausgabe() const {
    return lesen(protokoll_);
}

} // namespace folvarix::bildschirm
