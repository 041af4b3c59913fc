#include "app/scenario/ScenarioRunner.h"

#include <ostream>
#include <sstream>

#include "app/scenario/ScenarioContext.h"
#include "platform/core/Log.h"

namespace lapline::scenario {
namespace {

std::vector<std::string> splitWords(const std::string& text, int lineNo) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char d = text[i++];
        if (d == '\\') {
          if (i >= text.size()) break;
          char e = text[i++];
          if (e != '"' && e != '\\') throw Malformed("line " + std::to_string(lineNo) + ": unknown escape \\" + std::string(1, e));
          w += e;
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          w += d;
        }
      }
      if (!closed) throw Malformed("line " + std::to_string(lineNo) + ": unclosed quote");
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') w += text[i++];
    }
    words.push_back(std::move(w));
  }
  return words;
}

// Checks that a line names a known command with an acceptable number of words.
void validate(const Line& l) {
  auto bad = [&](const std::string& why) { throw Malformed("line " + std::to_string(l.number) + ": " + why); };
  const auto& w = l.words;
  if (w[0] == "expect" || w[0] == "until") {
    std::vector<std::string> cond(w.begin() + 1, w.end());
    if (w[0] == "until") {
      for (size_t i = 0; i < cond.size(); ++i)
        if (cond[i] == "within") {
          if (i + 2 != cond.size()) bad("'within' takes one number of seconds, at the end");
          cond.resize(i);
          break;
        }
    }
    if (cond.empty()) bad("'" + w[0] + "' needs a check");
    const Commands::Check* c = Commands::findCheck(cond[0]);
    if (!c) bad("unknown check '" + cond[0] + "'");
    int n = static_cast<int>(cond.size()) - 1;
    if (n < c->minArgs || n > c->maxArgs) bad("'" + cond[0] + "' takes " + std::to_string(c->minArgs) + (c->maxArgs != c->minArgs ? " to " + std::to_string(c->maxArgs) : "") + " words");
    return;
  }
  size_t used = 0;
  const Commands::Action* a = Commands::findAction(w, used);
  if (!a) bad("unknown command '" + w[0] + "'");
  int n = static_cast<int>(w.size() - used);
  if (n < a->minArgs || n > a->maxArgs) {
    std::string msg = "'";
    msg.append(joinWords({w.begin(), w.begin() + used})).append("' takes ").append(std::to_string(a->minArgs));
    if (a->maxArgs != a->minArgs) msg.append(" to ").append(std::to_string(a->maxArgs));
    bad(msg.append(" words"));
  }
}

// Commands that prepare the game without looking at it or acting as the player: before the
// menu's first frame has run they keep it pending, as a store and settings set up before launch.
bool preparesOnly(const std::vector<std::string>& w) {
  static const char* const kWords[] = {"set", "delete", "flush", "setvalue", "setfield", "activate", "deactivate",
                                       "dt", "key", "tilt", "drive", "autopilot", "mark"};
  if (w[0] == "ads") return w.size() < 2 || w[1] != "result";
  for (const char* k : kWords)
    if (w[0] == k) return true;
  return false;
}

// Commands that run frames themselves (or load another scene), so the first frame needs no
// separate start.
bool runsFrames(const std::vector<std::string>& w) {
  return w[0] == "frames" || w[0] == "seconds" || w[0] == "until" || w[0] == "scene";
}

// Every text the script checks the log for, watched by the capture from the start: the lines
// since the mark that leave its ring are counted for each, so `expect log`, `logcontains`,
// `nolog` and `logcount` see every line of however long a stretch.
void watchLogTexts(const std::vector<Line>& lines) {
  Log::capture().unwatchAll();
  for (const Line& l : lines) {
    const auto& w = l.words;
    if ((w[0] != "expect" && w[0] != "until") || w.size() < 3) continue;
    if (w[1] == "log" || w[1] == "nolog" || w[1] == "logcount") Log::capture().watch(w[2], false);
    if (w[1] == "logcontains") Log::capture().watch(w[2], true);
  }
}

}  // namespace

std::vector<Line> Runner::parse(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    auto words = splitWords(raw, number);
    if (words.empty()) continue;
    Line l{number, raw, std::move(words)};
    validate(l);
    lines.push_back(std::move(l));
  }
  return lines;
}

int Runner::run(const std::string& text) { return runLines(text, true); }

int Runner::runOnLiveGame(const std::string& text) { return runLines(text, false); }

int Runner::runLines(const std::string& text, bool startGame) {
  std::vector<Line> lines;
  try {
    lines = parse(text);
  } catch (const Malformed& e) {
    err_ << "scenario malformed: " << e.what() << std::endl;
    return 2;
  }
  Context ctx(engine_, out_);
  ctx.setMark(Log::capture().nextSeq());
  Log::capture().setMark(ctx.mark());
  watchLogTexts(lines);
  ctx.setFrameSeconds(engine_.config().headlessFrameSeconds);
  // The game starts in the menu unless the script begins with `scene`.
  bool startsWithScene = !lines.empty() && lines[0].words[0] == "scene";
  if (startGame && !startsWithScene) {
    std::string err = engine_.loadSceneNow(0);
    if (!err.empty()) {
      err_ << "scenario: cannot start the game: " << err << std::endl;
      return 1;
    }
  }
  // The player first sees the menu after its first frame: the first command that looks at the
  // game or acts in it runs that frame first, unless it runs frames itself.
  bool startPending = startGame && !startsWithScene;
  for (const Line& l : lines) {
    try {
      const auto& w = l.words;
      if (startPending && !preparesOnly(w)) {
        startPending = false;
        if (!runsFrames(w)) ctx.runFrame();
      }
      if (w[0] == "expect") {
        std::vector<std::string> args(w.begin() + 2, w.end());
        CheckResult r = Commands::findCheck(w[1])->fn(ctx, args);
        if (!r.ok) {
          err_ << "line " << l.number << ": " << l.text << "\n  found: " << r.found << std::endl;
          return 1;
        }
        continue;
      }
      size_t used = 0;
      const Commands::Action* a = Commands::findAction(w, used);
      a->fn(ctx, std::vector<std::string>(w.begin() + used, w.end()));
      if (stopRequested()) {
        err_ << "line " << l.number << ": interrupted" << std::endl;
        return 1;
      }
      if (engine_.quitRequested()) break;
    } catch (const Malformed& e) {
      err_ << "scenario malformed: line " << l.number << ": " << e.what() << std::endl;
      return 2;
    } catch (const CheckError& e) {
      err_ << "line " << l.number << ": " << l.text << "\n  " << e.what() << std::endl;
      return 1;
    } catch (const std::exception& e) {
      err_ << "line " << l.number << ": " << l.text << "\n  failed: " << e.what() << std::endl;
      return 1;
    }
  }
  return 0;
}

}  // namespace lapline::scenario
