#pragma once
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lapline::scenario {

class Context;

// One command line of a script, split into words (quotes and escapes already taken out).
struct Line {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

// The script is malformed here: exit 2 with the line number and why.
class Malformed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a check found: `ok`, and if not, what it saw instead.
struct CheckResult {
  bool ok = false;
  std::string found;
  static CheckResult pass() { return {true, {}}; }
  static CheckResult fail(std::string found) { return {false, std::move(found)}; }
};

// An action: `args` are the words after the command's own words.
using ActionFn = std::function<void(Context&, const std::vector<std::string>& args)>;
// A check, used by `expect NAME ...` and `until NAME ...`.
using CheckFn = std::function<CheckResult(Context&, const std::vector<std::string>& args)>;

// The table of commands. Each group of commands registers itself from its own file with
//   static const bool registered = [] { Commands::action("frames", 1, 1, ...); return true; }();
// An action's name may be two words ("key down"); a check's name is the word after "expect".
class Commands {
 public:
  static void action(std::string name, int minArgs, int maxArgs, ActionFn fn);
  static void check(std::string name, int minArgs, int maxArgs, CheckFn fn);

  struct Action {
    int minArgs, maxArgs;
    ActionFn fn;
  };
  struct Check {
    int minArgs, maxArgs;
    CheckFn fn;
  };
  // Finds the action a line starts with; `used` is how many words name it.
  static const Action* findAction(const std::vector<std::string>& words, size_t& used);
  static const Check* findCheck(const std::string& name);

 private:
  static std::map<std::string, Action>& actions();
  static std::map<std::string, Check>& checks();
};

}  // namespace lapline::scenario
