#pragma once

namespace lapline {

// Mesa's GL drivers keep a few small allocations until the process ends and are unloaded
// before LeakSanitizer looks, so it reports them against a module it cannot name and no
// suppression can match them. A process that opens the video subsystem or a GL context calls
// this first; in sanitizer builds such a process then skips the leak check at exit (processes
// that never touch GL, every other test among them, keep it). Does nothing in normal builds.
void noteGlDriverInUse();

}  // namespace lapline
