/*
 * Holds the two tables, actions and checks, that the command files fill during static
 * initialisation; the runner looks lines up in them first to validate the script, then to run it.
 */
#include "app/scenario/ScenarioCommands.h"

namespace lapline::scenario {

// Built on first call, so a registration in another file finds the map ready whatever order the
// static initialisers run in.
std::map<std::string, Commands::Action>& Commands::actions() {
  static std::map<std::string, Action> a;
  return a;
}

std::map<std::string, Commands::Check>& Commands::checks() {
  static std::map<std::string, Check> c;
  return c;
}

void Commands::action(std::string name, int minArgs, int maxArgs, ActionFn fn) {
  actions()[std::move(name)] = {minArgs, maxArgs, std::move(fn)};
}

void Commands::check(std::string name, int minArgs, int maxArgs, CheckFn fn) {
  checks()[std::move(name)] = {minArgs, maxArgs, std::move(fn)};
}

// Two words are tried before one, so `delete all` finds its own action and not `delete` with the
// key `all`.
const Commands::Action* Commands::findAction(const std::vector<std::string>& words, size_t& used) {
  if (words.size() >= 2) {
    auto it = actions().find(words[0] + " " + words[1]);
    if (it != actions().end()) {
      used = 2;
      return &it->second;
    }
  }
  if (!words.empty()) {
    auto it = actions().find(words[0]);
    if (it != actions().end()) {
      used = 1;
      return &it->second;
    }
  }
  return nullptr;
}

const Commands::Check* Commands::findCheck(const std::string& name) {
  auto it = checks().find(name);
  return it == checks().end() ? nullptr : &it->second;
}

}  // namespace lapline::scenario
