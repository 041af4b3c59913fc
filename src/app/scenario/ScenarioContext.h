#pragma once
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/scenario/ScenarioCommands.h"
#include "platform/scene/Engine.h"

namespace lapline::scenario {

// What every command can use: the engine, the frame duration, the log mark, the output, and
// the naming of objects and values.
class Context {
 public:
  Context(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

  Engine& engine() { return engine_; }
  Scene& scene();
  std::ostream& out() { return out_; }

  double frameSeconds() const { return frameSeconds_; }
  void setFrameSeconds(double s) { frameSeconds_ = s; }
  // Scenario real time: frames × their duration, not the wall clock.
  double realTime() const { return realTime_; }
  void runFrames(int n);
  void runFrame();

  uint64_t mark() const { return mark_; }
  void setMark(uint64_t m) { mark_ = m; }

  // OBJ as scripts write it: "/A/B", "Type", "Type#N", "Type.field", "Type.field[i]", "Type#N.field[i]".
  // Throws CheckError (a failed check / action, exit 1) when nothing matches.
  SceneObject* object(const std::string& name);
  // The first behaviour of exactly `type` on `obj`, enabled or not. Throws CheckError.
  Component* component(SceneObject& obj, const std::string& type);

  // Any hooks a command group needs before each frame (widgets' queued key events, drive).
  std::vector<std::function<void()>> beforeFrame;

 private:
  Engine& engine_;
  std::ostream& out_;
  double frameSeconds_ = 1.0 / 60.0;
  double realTime_ = 0;
  uint64_t mark_ = 0;
};

// A command could not do what it says (no such object, a failed action): exit 1 like a failed check.
class CheckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Helpers shared by the command groups.
double number(const std::string& word);  // throws Malformed
int wholeNumber(const std::string& word);
// A duration in seconds written as decimal text ("0.1", "5", ".25"), exactly, to the nearest
// whole microsecond. Throws Malformed for anything else (signs, exponents, words).
int64_t microseconds(const std::string& word);
bool boolean(const std::string& word);
// A script's value words as JSON: true/false, none (null), a number, three numbers, or text.
nlohmann::json valueFromWords(const std::vector<std::string>& words);
// Whether `have` matches the expected words (numbers within tol); `found` describes `have`.
bool matches(const nlohmann::json& have, const std::vector<std::string>& want, double tol, std::string& found);
std::string describe(const nlohmann::json& j);
std::string joinWords(const std::vector<std::string>& w, size_t from = 0);

}  // namespace lapline::scenario
