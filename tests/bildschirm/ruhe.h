// Whether processes have handled everything sent to them: every thread asleep, and nothing unread
// in any of their Unix sockets. Where a chain of processes passes input on (a VNC server, a
// compositor, a client), the input has arrived and been handled once all of them are quiet at
// the same moment: a process that sleeps with nothing unread has passed on what it had.
#pragma once

#include "sitzung.h"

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
class RuheAbgleich : public Abgleich {
public:
    RuheAbgleich(std::vector<pid_t> kette, std::shared_ptr<Bildquelle> bilder)
        : kette_(std::move(kette)), bilder_(std::move(bilder)) {}

    bool abgleichen(const Warteauftrag& auftrag) override;
    bool neuGemalt(const Warteauftrag& auftrag) override;
    // What the program sent before it stopped has been drawn once the compositor has read it.
    void angehalten(pid_t pid) override;
    // Input sent while it stood lies in its socket once the chain has passed it on.
    void vorDemFortsetzen(pid_t pid) override;

private:
    // Waits until the chain (and the program, where named) has handled all it was sent.
    bool weitergereicht(pid_t programm, const std::function<bool()>& laeuft, Dauer geduld);

    std::vector<pid_t> kette_;
    std::shared_ptr<Bildquelle> bilder_;
};

} // namespace folvarix::bildschirm
