// Whether processes have handled everything sent to them: every thread asleep, and nothing unread
// in any of their Unix sockets. Where a chain of processes passes input on (a VNC server, a
// compositor, a client), the input has arrived and been handled once all of them are quiet at
// the same moment: a process that sleeps with nothing unread has passed on what it had.
#pragma once

#include "sitzung.h"

#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace folvarix::bildschirm {

// True when, at one look, every thread of every process named sleeps (or stands, stopped), and no
// Unix socket of theirs holds unread bytes. A process that has ended counts as quiet.
bool ruhig(const std::vector<pid_t>& prozesse);

// The waits on a Wayland compositor, which cannot be made to ping a client: input sent has been
// handled once every process on its way (`kette`, then the program) is quiet at one look; and the
// program has painted what it had to once two pictures in a row, each taken after that, are alike.
// Each picture the compositor copies is a frame it draws, after which it tells the program it may
// paint again, so a paint still owed shows in the next picture.
//
// A compositor that draws only on its own clock, not for a picture (KWin nested on an Xvfb), is
// given `takt`: it returns once the compositor has drawn a frame after all it had read, and each
// picture of the waits is taken after it, once the chain is quiet again.
class RuheAbgleich : public Abgleich {
public:
    RuheAbgleich(std::vector<pid_t> kette, std::shared_ptr<Bildquelle> bilder,
                 std::function<void()> takt = {})
        : kette_(std::move(kette)), bilder_(std::move(bilder)), takt_(std::move(takt)) {}

    bool abgleichen(const Warteauftrag& auftrag) override;
    bool neuGemalt(const Warteauftrag& auftrag) override;
    // What the program sent before it stopped has been drawn once the compositor has read it.
    void angehalten(pid_t pid) override;
    // Input sent while it stood lies in its socket once the chain has passed it on.
    void vorDemFortsetzen(pid_t pid) override;

private:
    // Waits until the chain (and the program, where named) has handled all it was sent.
    bool weitergereicht(pid_t programm, const std::function<bool()>& laeuft, Dauer geduld);
    // Where the compositor draws on its own clock: a frame of it, and the chain quiet after it.
    bool gezeichnetVomCompositor(const std::function<bool()>& laeuft, Dauer geduld);

    std::vector<pid_t> kette_;
    std::shared_ptr<Bildquelle> bilder_;
    std::function<void()> takt_;
};

} // namespace folvarix::bildschirm
