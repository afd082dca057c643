// Whether processes have handled everything sent to them: every thread asleep, and nothing unread
// in any of their Unix sockets. Where a chain of processes passes input on (a VNC server, a
// compositor, a client), the input has arrived and been handled once all of them are quiet at
// the same moment: a process that sleeps with nothing unread has passed on what it had.
#pragma once

#include <sys/types.h>
#include <vector>

namespace folvarix::bildschirm {

// True when, at one look, every thread of every process named sleeps (or stands, stopped), and no
// Unix socket of theirs holds unread bytes. A process that has ended counts as quiet.
bool ruhig(const std::vector<pid_t>& prozesse);

} // namespace folvarix::bildschirm
