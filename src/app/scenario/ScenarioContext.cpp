/*
 * Runs a scenario script's frames, turns its words into objects, durations and JSON values, and
 * compares values with what the script expects. Each frame runs the `beforeFrame` hooks, then the
 * engine, then adds the frame's length to the scenario clock. Object names resolve in the active
 * scene, with fields and process-wide members read through the type registry. Words that make no
 * sense throw Malformed, which the runner turns into exit 2; a well-formed name that matches
 * nothing throws CheckError, exit 1.
 */
#include "app/scenario/ScenarioContext.h"

#include "app/scenario/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/GameError.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline::scenario {

Scene& Context::scene() {
  Scene* s = engine_.activeScene();
  if (!s) throw CheckError("no scene is loaded");
  return *s;
}

void Context::runFrame() {
  // Hooks go first so that what they set up, such as the autopilot taking the controls, is in
  // place for this same frame.
  for (auto& f : beforeFrame) f();
  engine_.runFrame(frameSeconds_);
  realTime_ += frameSeconds_;
  // A stop request becomes an engine quit, which ends the loop in runFrames before its next frame.
  if (Runner::stopRequested()) engine_.quit();
}

void Context::runFrames(int n) {
  for (int i = 0; i < n && !engine_.quitRequested(); ++i) runFrame();
}

namespace {
// "Type#3" → ("Type", 2)
std::pair<std::string, size_t> typeAndIndex(const std::string& s) {
  auto hash = s.find('#');
  if (hash == std::string::npos) return {s, 0};
  int n = 0;
  try {
    n = parseInt(s.substr(hash + 1));
  } catch (const GameError&) {
    throw Malformed("bad index in '" + s + "'");
  }
  // Checked before the subtraction below: 0 would become -1 and wrap to a huge size_t.
  if (n < 1) throw Malformed("indexes count from 1 in '" + s + "'");
  return {s.substr(0, hash), static_cast<size_t>(n - 1)};
}
}  // namespace

SceneObject* Context::object(const std::string& name) {
  if (name.empty()) throw Malformed("an object is needed");
  if (name.front() == '/') {
    SceneObject* o = scene().find(name);
    if (!o) throw CheckError("no object " + name);
    return o;
  }
  // "Type#2.field[3]" splits at the first dot into "Type#2" and "field[3]", and ends as typeName
  // "Type", nth 1, fieldPart "field" and index 3.
  std::string typePart = name, fieldPart;
  if (auto dot = name.find('.'); dot != std::string::npos) {
    typePart = name.substr(0, dot);
    fieldPart = name.substr(dot + 1);
  }
  auto [typeName, nth] = typeAndIndex(typePart);
  const TypeInfo* t = TypeRegistry::get().findType(typeName);
  if (!t) throw Malformed("unknown type '" + typeName + "'");
  int index = -1;
  if (auto br = fieldPart.find('['); br != std::string::npos) {
    if (fieldPart.back() != ']') throw Malformed("bad list index in '" + name + "'");
    index = wholeNumber(fieldPart.substr(br + 1, fieldPart.size() - br - 2));
    fieldPart = fieldPart.substr(0, br);
  }
  nlohmann::json v;
  // A process-wide member of the type (AIControl.CurrentVehicle, VehicleCamera.manage) names
  // the object it refers to, whether or not a behaviour of the type is in the scene.
  const ValueInfo* member = nth == 0 && !fieldPart.empty() && !t->field(fieldPart)
                                ? TypeRegistry::get().findValue(typeName + "." + fieldPart)
                                : nullptr;
  // A component's own field of the same name wins over the process-wide member, and "Type#2.field"
  // looks only at the second component.
  if (member) {
    v = member->write();
  } else {
    Component* c = scene().findByType(t, nth);
    if (!c) throw CheckError("no " + typePart + " in scene '" + scene().name() + "'");
    if (fieldPart.empty()) return &c->gameObject();
    try {
      v = TypeRegistry::readField(*c, fieldPart);
    } catch (const FieldError& e) {
      throw Malformed(e.what());
    }
  }
  if (index >= 0) {
    // The range is checked first because indexing a non-const JSON array past its end would grow
    // it with nulls.
    if (!v.is_array() || index >= static_cast<int>(v.size())) throw CheckError(name + " has no entry " + std::to_string(index));
    v = v[index];
  }
  if (!v.is_string()) throw CheckError(name + " refers to nothing");
  SceneObject* o = scene().find(v.get<std::string>());
  if (!o) throw CheckError(name + " refers to " + v.get<std::string>() + ", which does not exist");
  return o;
}

Component* Context::component(SceneObject& obj, const std::string& type) {
  const TypeInfo* t = TypeRegistry::get().findType(type);
  if (!t) throw Malformed("unknown type '" + type + "'");
  Component* c = obj.getComponentOfType(t);
  if (!c) throw CheckError("no " + type + " on " + obj.path());
  return c;
}

namespace {
// The digit at place i after the point, counted from 0, is worth kPow10[5 - i] µs, so "0.25" gives
// 200000 + 50000.
constexpr int64_t kPow10[] = {1, 10, 100, 1'000, 10'000, 100'000};
}  // namespace

double number(const std::string& word) {
  try {
    return parseFloat(word);
  } catch (const GameError&) {
    throw Malformed("'" + word + "' is not a number");
  }
}

int64_t microseconds(const std::string& word) {
  // Read as decimal text, not through a float: "0.1" must be exactly 100000 µs, or a
  // "seconds 0.1" at 60 frames a second runs a seventh frame.
  auto bad = [&] { return Malformed("'" + word + "' is not a number of seconds (digits, at most one point)"); };
  size_t point = word.find('.');
  std::string whole = word.substr(0, point);
  std::string frac = point == std::string::npos ? "" : word.substr(point + 1);
  auto digits = [](const std::string& d) { return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  if ((whole.empty() && frac.empty()) || !digits(whole) || !digits(frac)) throw bad();
  // Leading zeros don't count towards the nine-digit limit. For "000" the search returns npos,
  // which std::min turns into the full length, leaving an empty string that must not reach stoll.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() > 9) throw Malformed("'" + word + "' seconds is too long");
  int64_t us = whole.empty() ? 0 : std::stoll(whole) * 1'000'000;
  for (size_t i = 0; i < 6; ++i) us += (i < frac.size() ? frac[i] - '0' : 0) * kPow10[5 - i];
  // The seventh digit alone decides, and the carry may reach the seconds: "0.9999995" gives 999999
  // + 1, exactly one second.
  if (frac.size() > 6 && frac[6] >= '5') ++us;  // to the nearest microsecond, halves up
  return us;
}

int wholeNumber(const std::string& word) {
  try {
    return parseInt(word);
  } catch (const GameError&) {
    throw Malformed("'" + word + "' is not a whole number");
  }
}

bool boolean(const std::string& word) {
  if (word == "true" || word == "on") return true;
  if (word == "false" || word == "off") return false;
  throw Malformed("'" + word + "' is not true or false");
}

namespace {
bool isNumber(const std::string& w) {
  try {
    parseFloat(w);
    return true;
  } catch (const GameError&) {
    return false;
  }
}
}  // namespace

nlohmann::json valueFromWords(const std::vector<std::string>& words) {
  if (words.size() == 1) {
    const std::string& w = words[0];
    // Unlike in boolean(), "on" and "off" stay text here.
    if (w == "true") return true;
    if (w == "false") return false;
    if (w == "none") return nullptr;
    if (isNumber(w)) {
      // "5" becomes an integer, "5.0" and "1e3" floats; a number parseInt refuses falls through to
      // parseFloat.
      if (w.find_first_of(".eE") == std::string::npos) {
        try {
          return parseInt(w);
        } catch (const GameError&) {
        }
      }
      return parseFloat(w);
    }
    return w;
  }
  // False for an empty list, so no words give empty text, not an empty array.
  bool allNumbers = !words.empty();
  for (auto& w : words) allNumbers = allNumbers && isNumber(w);
  if (allNumbers) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& w : words) a.push_back(parseFloat(w));
    return a;
  }
  return joinWords(words);
}

std::string describe(const nlohmann::json& j) {
  if (j.is_null()) return "none";
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number_float()) {
    // A stream prints six significant digits, so 0.1 held as a float reads "0.1". matches()
    // compares the full value, so two numbers can print alike and still differ.
    std::ostringstream s;
    s << j.get<double>();
    return s.str();
  }
  if (j.is_array()) {
    std::string out;
    for (auto& e : j) {
      if (!out.empty()) out += ' ';
      out += describe(e);
    }
    return out;
  }
  return j.dump();
}

bool matches(const nlohmann::json& have, const std::vector<std::string>& want, double tol, std::string& found) {
  // Set before any return, so a failed check can report the value.
  found = describe(have);
  if (want.empty()) return false;
  if (have.is_boolean()) return want.size() == 1 && (want[0] == (have.get<bool>() ? "true" : "false"));
  // The isNumber test guards parseFloat, so a word that is no number is a mismatch, not an
  // exception. A difference of exactly `tol` still matches.
  if (have.is_number()) return want.size() == 1 && isNumber(want[0]) && std::fabs(have.get<double>() - parseFloat(want[0])) <= tol;
  if (have.is_null()) return want.size() == 1 && want[0] == "none";
  if (have.is_string()) return joinWords(want) == have.get<std::string>();
  if (have.is_array()) {
    if (have.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i) {
      // Takes the entry's description, so `found` keeps describing the whole array.
      std::string f;
      if (!matches(have[i], {want[i]}, tol, f)) return false;
    }
    return true;
  }
  return joinWords(want) == have.dump();
}

std::string joinWords(const std::vector<std::string>& w, size_t from) {
  std::string s;
  // Compares with `from`, not 0, so a join that starts later gets no leading space; a `from` past
  // the end gives an empty string.
  for (size_t i = from; i < w.size(); ++i) s += (i > from ? " " : "") + w[i];
  return s;
}

}  // namespace lapline::scenario
