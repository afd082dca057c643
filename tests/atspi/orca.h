// Orca, the screen reader, on the test's X server and AT-SPI bus (Barrierebus), speaking through a
// speech-dispatcher of the test's own into ALSA's null device: nothing is heard, everything is
// spoken. What Orca speaks is read from its debug log.
//
// What this relies on in Orca (43 on Debian 12, 48 on Debian 13), checked where it can be:
// - started with --debug-file, it writes every text it speaks as a line holding
//   `SPEECH OUTPUT: '<text>'`, followed by its voice settings;
// - it opens that file with Python's default buffering, which is by line for a terminal: the log
//   is a pseudo-terminal here, so every line arrives as Orca writes it (a plain file would hold
//   back Orca's last few kilobytes, the very lines a test waits for);
// - -u names the folder of its settings, where none means its defaults and no first-run dialogue;
// - it speaks through the speech-dispatcher that SPEECHD_ADDRESS names;
// - it refuses to start while another Orca of the same user runs.
#pragma once

#include "vorleser.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace folvarix::atspi {

class Orca {
public:
    // Starts speech-dispatcher and Orca; Barrierebus must already be set up. `weitere`: further
    // NAME=value settings for Orca (the Wayland display of a session, say).
    explicit Orca(const std::vector<std::string>& weitere = {});
    ~Orca();
    Orca(const Orca&) = delete;
    Orca& operator=(const Orca&) = delete;

    // The process of another Orca of this user (a player's own, say), or 0; Orca will not start a
    // second one.
    static pid_t anderesLaeuft();
    // The major version of the Orca installed (43, 48); 0 when it does not say.
    static int version();

    // Waits for Orca's first spoken text: the sign that it runs and that its log is as this
    // harness reads it. False, with a failure saying which of the two does not hold, otherwise.
    bool bereit();

    // Waits until Orca speaks, after what the last call heard, a text that starts with `anfang`,
    // and returns it; nothing, with a failure listing what Orca did say, when the time is up.
    std::optional<std::string> hoeren(const std::string& anfang,
                                      Dauer geduld = bildschirm::langeGeduld);
    // The same for a text that `passt` accepts; `was` describes it for the failure.
    std::optional<std::string> hoeren(const std::function<bool(const std::string&)>& passt,
                                      const std::string& was,
                                      Dauer geduld = bildschirm::langeGeduld);

    // Waits for texts that may come in any order (a report, and the focus moving), each said in a
    // text of its own or within one; false when one of them did not come.
    bool alleHoeren(const std::vector<std::string>& teile, Dauer geduld = bildschirm::langeGeduld);

    // Where Orca's whole debug log is kept; the folder stays when the test has failed.
    const std::string& logPfad() const { return log_; }

private:
    void lesen();
    void zeileNehmen(const std::string& zeile);
    std::string letzteWorte() const; // with mutex_ held

    std::string verzeichnis_;
    std::string log_;
    int terminal_ = -1; // the pseudo-terminal's master side, read here
    int geraet_ = -1;   // its other side, which Orca writes to
    pid_t sprachausgabe_ = -1;
    pid_t orca_ = -1;
    std::thread leser_;
    std::atomic<bool> aufhoeren_ = false;

    std::mutex mutex_;
    std::condition_variable neu_;
    std::vector<std::string> gesprochen_; // guarded by mutex_
    bool logZeile_ = false;               // any line at all arrived; guarded by mutex_
    std::size_t gehoert_ = 0;             // what hoeren() has passed over
};

} // namespace folvarix::atspi
