#include "platform/window/GlLeakCheck.h"

#include <atomic>

namespace lapline {
namespace {
std::atomic<bool> glDriverInUse{false};
}

void noteGlDriverInUse() { glDriverInUse = true; }

}  // namespace lapline

#if defined(__SANITIZE_ADDRESS__)
// Asked by LeakSanitizer at exit: non-zero skips the leak check.
extern "C" int __lsan_is_turned_off() { return lapline::glDriverInUse ? 1 : 0; }
#endif
