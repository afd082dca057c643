// Wine on Xvfb: the X11 backend, with the program started by Wine in a prefix of the test's own.
#include "weinsitzung.h"

#include "sollbild.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace folvarix::bildschirm {

namespace {

// Quiet and apart from the user's own Wine: no debugging output, no prompts for Mono and Gecko,
// no menu entries written into the home folder.
std::vector<std::string> weinumgebung(const std::string& praefix) {
    return {"WINEPREFIX=" + praefix, "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
}

// No window manager runs, so Wine draws the frame of a window itself: its X window holds the
// borders, the caption and the menu bar around the client area. The main window is known by its
// client area's width; it is described as the harness describes every main window, the client
// area with all above it counted as the menu bar. A message box keeps its whole frame, the box
// that Windows centres on the screen.
// And as a window manager would, the harness gives each new window of the program the input
// focus, and when the window that held it goes (a message box answered), the program's topmost
// window: Wine leaves that to one, and moves it itself only now and then.
class WeinFenster : public Fensterblick {
public:
    explicit WeinFenster(std::shared_ptr<XSitzung> x) : x_(std::move(x)) {}

    std::vector<Fenster> fensterVon(pid_t pid) override {
        std::vector<Fenster> fenster = x_->fensterVon(pid);
        sichtbar_.clear();
        for (Fenster& f : fenster) {
            if (f.breite > 1 && f.hoehe > 1) {
                sichtbar_.push_back(f.id);
                if (gesehen_.insert(f.id).second) {
                    x_->fokusGeben(f.id);
                }
            }
            const int breite = px(clientBreite), rand = (f.breite - breite) / 2;
            if (rand > 0 && rand <= 8 && f.breite == breite + 2 * rand &&
                f.hoehe > px(clientHoehe) + rand) {
                f.x += rand;
                f.breite = breite;
                f.hoehe -= rand;
            }
        }
        return fenster;
    }
    XWindow fokus() override {
        const XWindow fokus = x_->fokus();
        if (!sichtbar_.empty() &&
            std::find(sichtbar_.begin(), sichtbar_.end(), fokus) == sichtbar_.end()) {
            x_->fokusGeben(sichtbar_.back()); // the top of the stack (a window gone is ignored)
        }
        return x_->fokus();
    }
    void schliessenAnfordern(const Fenster& fenster) override { x_->schliessenAnfordern(fenster); }

private:
    std::shared_ptr<XSitzung> x_;
    std::set<XWindow> gesehen_;
    std::vector<XWindow> sichtbar_; // bottom to top, as last listed
};

// Wine starts a session (wineboot, which starts the services and the desktop) with the first
// program the wineserver serves, in that program's environment. Wine 10's wineboot divides by the
// time a measurement took, and under the tests' standing clock it dies of that, and the program
// with it: so the session starts here, on the running clock, with a program that only ends.
void sitzungStarten(const std::vector<std::string>& env) {
    posix_spawn_file_actions_t still;
    posix_spawn_file_actions_init(&still);
    posix_spawn_file_actions_addopen(&still, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&still, 1, 2);
    pid_t pid = -1;
    try {
        pid = prozessStarten({"wine", "cmd", "/c", "exit"}, env, &still);
    } catch (...) {
        posix_spawn_file_actions_destroy(&still);
        throw;
    }
    posix_spawn_file_actions_destroy(&still);
    int status = -1;
    if (!warteBis([&] { return waitpid(pid, &status, WNOHANG) == pid; }, langeGeduld)) {
        prozessBeenden(pid);
        throw std::runtime_error("Wine's session did not start");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("Wine's session did not start: cmd /c exit failed");
    }
}

} // namespace

WeinServer::WeinServer() {
    char vorlage[] = "/tmp/folvarix-wein-XXXXXX";
    if (mkdtemp(vorlage) == nullptr) {
        throw std::runtime_error("cannot make a folder for Wine");
    }
    praefix_ = vorlage;
    // Removed by a shell of its own should the test be killed (the wineserver ends with it).
    std::tie(aufraeumer_, leine_) = aufraeumerStarten(praefix_);
    try {
        const std::vector<std::string> env = weinbefehlsumgebung();
        if (!ausgabeVon({FOLVARIX_WEIN, "--anlegen"}, env)) {
            throw std::runtime_error("Wine could not make its prefix in " + praefix_);
        }
        if (dpi() != 96) {
            // The screen's resolution, as Windows' display settings set it; read by programs as
            // they start. Then the prefix's own wineserver ends, before the test's starts.
            if (!ausgabeVon({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v",
                             "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi()), "/f"},
                            env) ||
                !ausgabeVon({"wineserver", "-w"}, env)) {
                throw std::runtime_error("Wine could not set the prefix's dpi in " + praefix_);
            }
        }
        // The program's clock stands still, and so do the times of files for it: Wine would take
        // the prefix for older than itself and update it at every start.
        schreiben(praefix_ + "/.update-timestamp", "disable\n");
        // One wineserver for all the test's programs, kept up between them (a program starts in
        // under a second then) and ended with the test.
        wineserver_ = prozessStarten({"setpriv", "--pdeathsig", "SIGKILL", "--", "wineserver",
                                      "--foreground", "--persistent"},
                                     env);
        // It takes clients once its socket is in the folder it works in; a program started
        // before would start a wineserver of its own, and this one would give up.
        const std::string socket = "/proc/" + std::to_string(wineserver_) + "/cwd/socket";
        bool beendet = false;
        warteBis(
            [&] {
                beendet = waitpid(wineserver_, nullptr, WNOHANG) == wineserver_;
                return beendet || access(socket.c_str(), F_OK) == 0;
            },
            langeGeduld);
        if (beendet) {
            wineserver_ = -1;
        }
        if (beendet || access(socket.c_str(), F_OK) != 0) {
            throw std::runtime_error("the wineserver did not start in " + praefix_);
        }
        sitzungStarten(env);
    } catch (...) {
        aufraeumen();
        throw;
    }
}

// This process's environment for Wine's own commands in the prefix.
std::vector<std::string> WeinServer::weinbefehlsumgebung() const {
    std::vector<std::string> env = saubereUmgebung();
    const std::vector<std::string> eigene = umgebung();
    env.insert(env.end(), eigene.begin(), eigene.end());
    return env;
}

WeinServer::~WeinServer() {
    aufraeumen();
}

void WeinServer::aufraeumen() {
    if (wineserver_ > 0) {
        const std::vector<std::string> env = weinbefehlsumgebung();
        // Ends what still runs in the prefix, and the server.
        ausgabeVon({"wineserver", "--kill"}, env);
        waitpid(wineserver_, nullptr, 0);
        wineserver_ = -1;
    }
    ordnerEntfernen(praefix_);
    if (leine_ >= 0) {
        close(leine_);
        leine_ = -1;
        waitpid(aufraeumer_, nullptr, 0);
    }
}

std::vector<std::string> WeinServer::umgebung() const {
    std::vector<std::string> env = x_.umgebung();
    const std::vector<std::string> wein = weinumgebung(praefix_);
    env.insert(env.end(), wein.begin(), wein.end());
    return env;
}

Sitzung WeinServer::verbinden() const {
    const auto x = std::make_shared<XSitzung>(x_.display());
    return {std::make_shared<WeinFenster>(x), x, x, x};
}

// The board, the next player's disc and the legend the program paints itself, with GDI, as the
// Linux window does with Qt; the controls, their focus and the message boxes are Windows' own, in
// the look of Wine's theme and fonts, and are judged by what they do.
unsigned WeinServer::vergleichbar() const {
    return brett | anzeiger | legendenTeil;
}

} // namespace folvarix::bildschirm
