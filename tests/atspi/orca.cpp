/*
 * Runs the Orca screen reader with a speech-dispatcher of its own and turns its debug log into a
 * list of spoken texts that tests can wait for. The constructor sets up a private directory and a
 * pseudo-terminal, starts the dispatcher, then Orca, and lastly a reader thread. That thread cuts
 * the log into lines, appends each spoken text to gesprochen_ under mutex_ and signals neu_. The
 * waiting methods sleep on neu_ and search the list; gehoert_ marks how far the hoeren calls and
 * alleHoeren have consumed it.
 */
#include "orca.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace folvarix::atspi {

namespace fs = std::filesystem;
using bildschirm::langeGeduld;
using bildschirm::warteBis;

namespace {

const std::string merkmal = "SPEECH OUTPUT: '";

// A process group ended: asked first, then made to.
void beenden(pid_t pid) {
    // A pid of 0 must not get through: kill(-0, …) would signal the caller's own process group.
    if (pid <= 0) {
        return;
    }
    kill(-pid, SIGTERM);
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once reaped, and -1 if it was
    // reaped before, as bereit may have done; both nonzero results end the wait.
    if (!warteBis([&] { return waitpid(pid, nullptr, WNOHANG) != 0; }, 10000ms, 10ms)) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    kill(-pid, SIGKILL); // whatever it started and left behind
}

// A pseudo-terminal that passes bytes as they are: no echo, no line editing, no "\r\n".
std::pair<int, int> terminalOeffnen() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::runtime_error("no pseudo-terminal for Orca's log");
    }
    // The device side stays open here as well, so the master does not report a hang-up while Orca
    // has not opened the device yet, and the raw mode set below persists.
    const int geraet = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios roh{};
    if (geraet < 0 || tcgetattr(geraet, &roh) != 0) {
        throw std::runtime_error("cannot open the pseudo-terminal for Orca's log");
    }
    cfmakeraw(&roh);
    tcsetattr(geraet, TCSANOW, &roh);
    return {master, geraet};
}

std::string geraetename(int geraet) {
    // The link under /proc/self/fd resolves to the device's path, such as /dev/pts/5, which
    // another process can open by name.
    return fs::read_symlink("/proc/self/fd/" + std::to_string(geraet)).string();
}

} // namespace

// Gives the pid of an Orca that the current user runs, or 0 if there is none.
pid_t Orca::anderesLaeuft() {
    std::error_code egal;
    for (const auto& eintrag : fs::directory_iterator("/proc", egal)) {
        std::string name;
        // Entries that are no process, such as /proc/meminfo, have no comm file; name stays empty
        // and the comparison below fails.
        std::getline(std::ifstream(eintrag.path() / "comm"), name);
        struct stat info {};
        if (name == "orca" && stat(eintrag.path().c_str(), &info) == 0 && info.st_uid == getuid()) {
            return static_cast<pid_t>(std::stol(eintrag.path().filename()));
        }
    }
    return 0;
}

int Orca::version() {
    // "43.1", or "Orca version 48.1, AT-SPI2 version: 2.56.2".
    const std::string gesagt =
        bildschirm::ausgabeVon({FOLVARIX_ORCA, "--version"}, umgebungOhne({})).value_or("");
    const auto ziffer = gesagt.find_first_of("0123456789");
    // atoi stops at the first character that is no digit, so "43.1" gives 43 and the longer form
    // 48. No output, or output without a digit, gives 0.
    return ziffer == std::string::npos ? 0 : std::atoi(gesagt.c_str() + ziffer);
}

// The entries of weitere reach Orca alone; the dispatcher is started before they are added.
Orca::Orca(const std::vector<std::string>& weitere) {
    char muster[] = "/tmp/folvarix-orca-XXXXXX";
    if (mkdtemp(muster) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    verzeichnis_ = muster;
    for (const char* d : {"home", "config", "data", "cache", "orca", "speech"}) {
        fs::create_directories(verzeichnis_ + "/" + d);
    }
    log_ = verzeichnis_ + "/orca.log";
    std::tie(terminal_, geraet_) = terminalOeffnen();

    // LANGUAGE and LC_ALL are left out for good, since they could override the LANG set below; the
    // other names get private values.
    std::vector<std::string> umgebung =
        umgebungOhne({"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                      "XDG_RUNTIME_DIR", "LANG", "LANGUAGE", "LC_ALL", "SPEECHD_ADDRESS"});
    umgebung.push_back("HOME=" + verzeichnis_ + "/home");
    umgebung.push_back("XDG_CONFIG_HOME=" + verzeichnis_ + "/config");
    umgebung.push_back("XDG_DATA_HOME=" + verzeichnis_ + "/data");
    umgebung.push_back("XDG_CACHE_HOME=" + verzeichnis_ + "/cache");
    umgebung.push_back("XDG_RUNTIME_DIR=" + verzeichnis_ + "/speech");
    umgebung.push_back("LANG=C.UTF-8");

    // speech-dispatcher in the foreground (-s), so that it stays in its process group and ends
    // with it; espeak-ng speaks into ALSA's null device.
    const std::string sprache = verzeichnis_ + "/speech";
    // The temporary stream closes at the end of this statement, so the configuration is written
    // before the dispatcher starts.
    std::ofstream(sprache + "/speechd.conf")
        << "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n"
           "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
           "DefaultModule espeak-ng\n";
    const std::string sockel = sprache + "/speechd.sock";
    sprachausgabe_ = starten({FOLVARIX_SPEECH_DISPATCHER, "-s", "-t", "0", "-c", "unix_socket",
                              "-S", sockel, "-C", sprache, "-L", sprache, "-P", sprache + "/pid"},
                             umgebung);
    if (!warteBis([&] { return fs::exists(sockel); }, langeGeduld, 10ms)) {
        // A constructor that throws gets no destructor call, so the dispatcher has to be ended
        // here.
        beenden(sprachausgabe_);
        throw std::runtime_error("speech-dispatcher made no socket at " + sockel);
    }
    umgebung.push_back("SPEECHD_ADDRESS=unix_socket:" + sockel);
    umgebung.insert(umgebung.end(), weitere.begin(), weitere.end());
    // Orca logs to the terminal's device path, not to log_; the bytes arrive at terminal_, and
    // lesen writes the copy.
    orca_ =
        starten({FOLVARIX_ORCA, "-u", verzeichnis_ + "/orca", "--debug-file", geraetename(geraet_)},
                umgebung);
    // Last, so that an error above leaves no thread behind; what Orca writes meanwhile waits in
    // the terminal.
    leser_ = std::thread([this] { lesen(); });
}

// The order matters: the reader still uses terminal_, so it is joined before the descriptors are
// closed. The directory with the log outlives a failed test only.
Orca::~Orca() {
    beenden(orca_);
    beenden(sprachausgabe_);
    aufhoeren_ = true;
    leser_.join();
    close(geraet_);
    close(terminal_);
    if (::testing::Test::HasFailure()) {
        std::cerr << "Orca's debug log is kept in " << log_ << "\n";
    } else {
        std::error_code egal;
        fs::remove_all(verzeichnis_, egal);
    }
}

// Reads Orca's log as it comes, keeps all of it in log_ and each spoken text in gesprochen_.
void Orca::lesen() {
    std::ofstream kopie(log_, std::ios::binary);
    std::string rest;
    char puffer[65536];
    while (!aufhoeren_) {
        pollfd p{terminal_, POLLIN, 0};
        // The 100 ms limit lets the loop notice aufhoeren_ even when Orca writes nothing, which
        // bounds the join in the destructor.
        if (poll(&p, 1, 100) <= 0 || (p.revents & POLLIN) == 0) {
            continue;
        }
        const ssize_t n = read(terminal_, puffer, sizeof puffer);
        if (n <= 0) {
            continue;
        }
        kopie.write(puffer, n);
        kopie.flush();
        // A read may end in the middle of a line, so rest carries the tail over: "ab\ncd" hands on
        // "ab" and keeps "cd" until its newline comes.
        rest.append(puffer, static_cast<std::size_t>(n));
        for (std::size_t ende; (ende = rest.find('\n')) != std::string::npos;) {
            zeileNehmen(rest.substr(0, ende));
            rest.erase(0, ende + 1);
        }
    }
}

void Orca::zeileNehmen(const std::string& zeile) {
    // The text runs to the last quote that Orca's voice settings ("{…}" or "[{…}]") follow, with
    // or without a blank between (43 writes it without, mostly; 48 with).
    static const std::regex gesprochen("SPEECH OUTPUT: '(.*)'(?: ?[\\[{].*)?$");
    std::smatch treffer;
    const bool text =
        zeile.find(merkmal) != std::string::npos && std::regex_search(zeile, treffer, gesprochen);
    {
        std::lock_guard<std::mutex> sperre(mutex_);
        // Set for lines without speech too, so that bereit can tell a missing log from one in an
        // unknown format.
        logZeile_ = true;
        if (text) {
            gesprochen_.push_back(treffer[1]);
        }
    }
    neu_.notify_all();
}

// Waits for the first spoken text without consuming it, as gehoert_ stays put. Orca's end also
// stops the wait, hence the second look at gesprochen_ below.
bool Orca::bereit() {
    std::unique_lock<std::mutex> sperre(mutex_);
    const bool gesprochen = neu_.wait_for(sperre, langeGeduld, [&] {
        return !gesprochen_.empty() || waitpid(orca_, nullptr, WNOHANG) != 0;
    });
    if (gesprochen && !gesprochen_.empty()) {
        return true;
    }
    if (!logZeile_) {
        ADD_FAILURE() << "Orca wrote no debug log (--debug-file) within the time"
                      << (gesprochen ? ": it ended" : "");
    } else {
        ADD_FAILURE() << "Orca's debug log " << log_ << " holds no line with \"" << merkmal
                      << "<text>'\": this Orca writes what it speaks otherwise";
    }
    return false;
}

std::optional<std::string> Orca::hoeren(const std::string& anfang, Dauer geduld) {
    return hoeren([&](const std::string& text) { return text.starts_with(anfang); },
                  "\"" + anfang + "…\"", geduld);
}

std::optional<std::string> Orca::hoeren(const std::function<bool(const std::string&)>& passt,
                                        const std::string& was, Dauer geduld) {
    std::unique_lock<std::mutex> sperre(mutex_);
    std::optional<std::string> gehoert;
    neu_.wait_for(sperre, geduld, [&] {
        // Texts passed over are consumed as well. With gehoert_ at 3 and a match at index 4, the
        // next call starts at 5; after a timeout it starts behind everything checked.
        for (; gehoert_ < gesprochen_.size() && !gehoert; ++gehoert_) {
            if (passt(gesprochen_[gehoert_])) {
                gehoert = gesprochen_[gehoert_];
            }
        }
        return gehoert.has_value();
    });
    if (!gehoert) {
        ADD_FAILURE() << "Orca did not say " << was
                      << " within the time; its last words:" << letzteWorte();
    }
    return gehoert;
}

// Finds the parts in any order, and one text may hold several of them. teile needs at least one
// element for the maximum at the end. On a timeout gehoert_ is unchanged.
bool Orca::alleHoeren(const std::vector<std::string>& teile, Dauer geduld) {
    std::unique_lock<std::mutex> sperre(mutex_);
    std::vector<std::size_t> wo(teile.size(), 0);
    const auto gefunden = [&] {
        for (std::size_t i = 0; i < teile.size(); ++i) {
            for (std::size_t k = gehoert_; wo[i] == 0 && k < gesprochen_.size(); ++k) {
                if (gesprochen_[k].find(teile[i]) != std::string::npos) {
                    // Stored as index plus one, which leaves 0 to mean not found yet.
                    wo[i] = k + 1;
                }
            }
        }
        return std::ranges::find(wo, std::size_t{0}) == wo.end();
    };
    if (!neu_.wait_for(sperre, geduld, gefunden)) {
        std::string fehlt;
        for (std::size_t i = 0; i < teile.size(); ++i) {
            fehlt += wo[i] == 0 ? " \"" + teile[i] + "\"" : "";
        }
        ADD_FAILURE() << "Orca did not say" << fehlt
                      << " within the time; its last words:" << letzteWorte();
        return false;
    }
    // Continues behind the furthest match: parts found at indices 6 and 5 give 7 and 6, so
    // gehoert_ becomes 7.
    gehoert_ = std::ranges::max(wo);
    return true;
}

// Takes no lock itself, so the caller must hold mutex_. Lists the last 12 texts, heard or not: of
// 15, those from index 3 on.
std::string Orca::letzteWorte() const {
    std::string liste;
    const std::size_t ab = gesprochen_.size() > 12 ? gesprochen_.size() - 12 : 0;
    for (std::size_t i = ab; i < gesprochen_.size(); ++i) {
        liste += "\n  '" + gesprochen_[i] + "'";
    }
    return liste;
}

} // namespace folvarix::atspi
