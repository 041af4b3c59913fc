#pragma once
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace lapline::test {

struct CommandResult {
  int code = -1;
  std::string output;  // standard output and error together
};

// Runs a shell command and collects what it prints.
inline CommandResult runCommand(const std::string& command) {
  CommandResult r;
  const std::string cmd = command + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs the game binary with `args` (shell words) and collects what it prints.
inline CommandResult runLapline(const std::string& args) { return runCommand(std::string(LAPLINE_BINARY) + " " + args); }

}  // namespace lapline::test
