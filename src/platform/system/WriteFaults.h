#pragma once

namespace lapline {

// Fault injection for the crash tests, which run the game as a child process: with
// LAPLINE_WRITE_FAULT=kill:N the process is killed (SIGKILL) just before its Nth durable write,
// with fail:N that write fails as on a full disk. Durable writes are a file put under its real
// name (ghost laps, replays, cached programs) and a commit of the store. Unset, every write goes
// ahead and this costs one comparison.
class WriteFaults {
 public:
  // Called just before a durable write; false when this one must fail.
  static bool proceed();
};

}  // namespace lapline
