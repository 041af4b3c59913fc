/*
 * The environment is read once, at the first durable write; later calls only count writes until
 * the chosen one is reached.
 */
#include "platform/system/WriteFaults.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace lapline {
namespace {

struct Fault {
  bool kill = false;
  long at = 0;  // 1-based; 0: no fault
};

Fault parse() {
  Fault f;
  const char* text = std::getenv("LAPLINE_WRITE_FAULT");
  if (!text) return f;
  const bool kill = std::strncmp(text, "kill:", 5) == 0, fail = std::strncmp(text, "fail:", 5) == 0;
  if (!kill && !fail) return f;
  f.kill = kill;
  // Text that is no number parses as 0, which means no fault.
  f.at = std::strtol(text + 5, nullptr, 10);
  return f;
}

}  // namespace

bool WriteFaults::proceed() {
  static const Fault fault = parse();
  static long writes = 0;
  // With fail:3, writes 1 and 2 pass, the third fails and the fourth passes again.
  if (fault.at <= 0 || ++writes != fault.at) return true;
  if (fault.kill) std::raise(SIGKILL);
  return false;
}

}  // namespace lapline
