// The scenario commands that need only the engine: running frames, scenes, operations,
// fields and process-wide values, activation, the log.
#include <optional>
#include <ostream>

#include "app/scenario/ScenarioContext.h"
#include "platform/core/GameError.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneReader.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline::scenario {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// Throws on an unknown name instead of returning null, so callers use the reference without a test
// and a mistyped name is reported as a malformed script, not a failed check.
const ValueInfo& valueInfo(const std::string& name) {
  const ValueInfo* v = TypeRegistry::get().findValue(name);
  if (!v) throw Malformed("unknown process-wide value '" + name + "'");
  return *v;
}

// Splits "V... [TOL]" by the shape of the value being compared: a list of n takes n words.
CheckResult compareWithTolerance(const json& have, const Args& rest, double defaultTol = 0.0001) {
  // Anything but a list counts as one word. For a list of three compared with `1 2 3 0.01`, n is
  // 3: the first three words are wanted and rest[3], 0.01, is the tolerance.
  size_t n = have.is_array() ? have.size() : 1;
  // With too few words the check fails whatever matches returns; it is called here only to fill in
  // the found text.
  if (rest.size() < n) {
    std::string found;
    matches(have, rest, defaultTol, found);
    return CheckResult::fail(found);
  }
  Args want;
  double tol = defaultTol;
  // Text is compared with its first word alone; when more words follow, the last is read as the
  // tolerance.
  if (have.is_string()) {
    want = {rest[0]};
    if (rest.size() > 1) tol = number(rest.back());
  } else {
    want.assign(rest.begin(), rest.begin() + static_cast<long>(n));
    if (rest.size() > n) tol = number(rest[n]);
  }
  std::string found;
  return matches(have, want, tol, found) ? CheckResult::pass() : CheckResult::fail(found);
}

// The operation's declared kind decides the conversion, not the look of the word: `1` becomes an
// int, a float or the text "1" accordingly. For None the word is ignored.
OpArg argFromWord(ArgKind kind, const std::string& w) {
  switch (kind) {
    case ArgKind::None: return std::monostate{};
    case ArgKind::Int: return wholeNumber(w);
    case ArgKind::Float: return static_cast<float>(number(w));
    case ArgKind::Bool: return boolean(w);
    case ArgKind::String: return w;
  }
  return std::monostate{};
}

// Writes a script's words into a field or value, trying them as text if the guess does not fit.
template <class Write>
void writeWords(const Args& words, Write&& write) {
  // `write` may run twice, so a callback must bear being repeated after a FieldError. If `42` is
  // guessed to be a number and a text field refuses it, the second call offers the text "42".
  json guess = valueFromWords(words);
  try {
    write(guess);
  } catch (const FieldError& e) {
    // A guess that was already text gets no second try.
    if (guess.is_string()) throw Malformed(e.what());
    try {
      write(json(joinWords(words)));
    } catch (const FieldError&) {
      // Reports the first error, the one about the guessed value, not the one from the retry as
      // text.
      throw Malformed(e.what());
    }
  }
}

// Loads at once when no scene is active; otherwise asks for the load and runs the frame that
// carries it out. Both ways then run one more frame, so the script's next command finds a scene
// that has already had its first frame.
void loadForScript(Context& ctx, const std::string& what) {
  Engine& e = ctx.engine();
  Scene* before = e.activeScene();
  int index = -1;
  try {
    // A word that is no number leaves index at -1 and is taken as a scene name; so is a negative
    // number.
    index = parseInt(what);
  } catch (const GameError&) {
  }
  if (!before) {
    std::string err = index >= 0 ? e.loadSceneNow(index) : e.loadSceneNow(what);
    if (!err.empty()) throw CheckError("cannot load scene " + what + ": " + err);
  } else {
    if (index >= 0) e.loadScene(index);
    else e.loadScene(what);
    ctx.runFrame();  // the load takes effect as this frame ends
    // This way takes no error text from loadScene, so the old scene still being active is what
    // shows that the load failed.
    if (e.activeScene() == before) throw CheckError("scene " + what + " was not loaded (see the log)");
  }
  ctx.runFrame();  // the new scene's first frame
}

// Writes one line per object, with the components joined by commas and the disabled ones marked,
// as in `components=A,B(disabled)`.
void printObject(Context& ctx, SceneObject& o) {
  auto p = o.transform().position();
  ctx.out() << o.path() << " active=" << (o.activeInHierarchy() ? "true" : "false")
            << " activeself=" << (o.activeSelf() ? "true" : "false") << " tag=" << o.tag() << " layer=" << o.layer()
            << " position=" << p.x << "," << p.y << "," << p.z << " components=";
  bool first = true;
  for (auto& c : o.components()) {
    ctx.out() << (first ? "" : ",") << c->typeName() << (c->enabled() ? "" : "(disabled)");
    first = false;
  }
  ctx.out() << std::endl;
}

// The lines since the mark that left the capture's ring (their number, errors and the counts
// of watched texts); null when none left.
const LogCapture::Tally* droppedLines(Context& ctx) { return Log::capture().droppedSince(ctx.mark()); }

// Shared by the checks that count lines: with an incomplete count each of them fails, `nolog`
// included, rather than taking the kept lines for the whole log.
const char* kLogNotCounted =
    "the log since the mark has more lines than the capture keeps, and this text was not counted among them";

// Counts the lines since the mark equal to (containing) `text`; nothing when lines have left the
// ring uncounted for it (the runner watches every text its script checks, so only a check made
// some other way meets that).
std::optional<uint64_t> logCount(Context& ctx, const std::string& text, bool containing) {
  // The total is the matches among the dropped lines plus those still in the ring: 3 dropped and 2
  // kept give 5. The dropped part is asked for only when lines have left since the mark.
  uint64_t count = 0;
  if (droppedLines(ctx)) {
    const std::optional<uint64_t> dropped = Log::capture().droppedMatching(text, containing);
    if (!dropped) return std::nullopt;
    count = *dropped;
  }
  for (auto* l : Log::capture().since(ctx.mark()))
    if (containing ? l->text.find(text) != std::string::npos : l->text == text) ++count;
  return count;
}

// Passes on one match or more. An unknown count fails with its own message, so it can't be
// mistaken for a text that was never logged.
CheckResult logCheck(Context& ctx, const std::string& text, bool containing) {
  const std::optional<uint64_t> count = logCount(ctx, text, containing);
  if (!count) return CheckResult::fail(kLogNotCounted);
  if (*count > 0) return CheckResult::pass();
  // Fetched only for the failure message, which shows the newest kept line as a hint of how far
  // the game got.
  const std::vector<const LogLine*> kept = Log::capture().since(ctx.mark());
  return CheckResult::fail(kept.empty() ? "no line since the mark" : "last line: " + kept.back()->text);
}

// Initialising this constant runs the lambda, which registers the commands. The two numbers after
// each name are the fewest and most words it takes; handlers index their words relying on those
// bounds.
const bool registered = [] {
  // --- running ---
  Commands::action("frames", 1, 1, [](Context& ctx, const Args& a) { ctx.runFrames(wholeNumber(a[0])); });
  // With frames of 1/60 s, `seconds 0.5` runs 30 frames, and 0.51 runs 31, since a started frame
  // is run whole. A quit request ends the wait early without failing the command.
  Commands::action("seconds", 1, 1, [](Context& ctx, const Args& a) {
    // The tolerance absorbs the sum of inexact frame durations (1/60 s): whole frames only.
    double until = ctx.realTime() + static_cast<double>(microseconds(a[0])) / 1e6 - 1e-9;
    while (ctx.realTime() < until && !ctx.engine().quitRequested()) ctx.runFrame();
  });
  // Zero is refused because `seconds` and `until` wait for the clock to reach a time, which frames
  // of no length would never bring about.
  Commands::action("dt", 1, 1, [](Context& ctx, const Args& a) {
    int64_t us = microseconds(a[0]);
    if (us <= 0) throw Malformed("dt must be at least one microsecond");
    ctx.setFrameSeconds(static_cast<double>(us) / 1e6);
  });
  // Repeats a check once per frame until it passes. `until active Gate within 5` runs the check
  // `active` with the word `Gate` for up to 5 s; without `within` the limit is 60 s.
  Commands::action("until", 1, 64, [](Context& ctx, const Args& a) {
    Args cond = a;
    double within = 60;
    for (size_t i = 0; i < cond.size(); ++i)
      if (cond[i] == "within") {
        within = static_cast<double>(microseconds(cond[i + 1])) / 1e6;
        cond.resize(i);
        break;
      }
    const Commands::Check* c = Commands::findCheck(cond[0]);
    Args args(cond.begin() + 1, cond.end());
    double start = ctx.realTime();
    for (;;) {
      // An object that does not exist yet (the scene that has it is still loading) is a
      // condition that does not hold yet, not a failure.
      CheckResult r;
      // Only CheckError is turned into "not yet" here; its text becomes the found value shown if
      // time runs out.
      try {
        r = c->fn(ctx, args);
      } catch (const CheckError& e) {
        r = CheckResult::fail(e.what());
      }
      // Tested before the time limit and before running a frame, so a condition that already holds
      // costs no frame, and one that comes true on the last frame still passes.
      if (r.ok) return;
      if (ctx.realTime() - start >= within - 1e-9 || ctx.engine().quitRequested())
        throw CheckError("not within " + describe(json(within)) + " s; found: " + r.found);
      ctx.runFrame();
    }
  });
  Commands::action("scene", 1, 1, [](Context& ctx, const Args& a) { loadForScript(ctx, a[0]); });

  // --- acting as a designer ---
  Commands::action("call", 3, 4, [](Context& ctx, const Args& a) {
    SceneObject* o = ctx.object(a[0]);
    Component* c = ctx.component(*o, a[1]);
    const OperationInfo* op = c->type()->op(a[2]);
    if (!op) throw Malformed("no operation '" + a[2] + "' on " + a[1]);
    // The word count alone allows three words, for operations without an argument, so a missing
    // argument can be noticed only once the operation is known.
    if (op->arg != ArgKind::None && a.size() < 4) throw Malformed(a[1] + "." + a[2] + " takes " + argKindName(op->arg));
    OpArg arg = a.size() > 3 ? argFromWord(op->arg, a[3]) : OpArg{};
    guardedCall(*c, a[2], [&] { TypeRegistry::invoke(*c, a[2], arg); });
  });
  // `read` and `write` are named from the value's side: `read` takes the script's JSON in, while
  // `write`, used by `print` and the `value` check, gives the current value out.
  Commands::action("setvalue", 2, 4, [](Context&, const Args& a) {
    const ValueInfo& v = valueInfo(a[0]);
    writeWords(Args(a.begin() + 1, a.end()), [&](const json& j) { v.read(j); });
  });
  Commands::action("setfield", 4, 6, [](Context& ctx, const Args& a) {
    SceneObject* o = ctx.object(a[0]);
    Component* c = ctx.component(*o, a[1]);
    ReadContext rc;
    rc.file = "scenario";
    rc.objectPath = o->path();
    rc.field = a[2];
    // Collects the references met while writing the field, for the resolve step below; rc keeps
    // its address, so it must live as long as rc is used.
    SceneReader::RefList refs;
    rc.refs = &refs;
    writeWords(Args(a.begin() + 3, a.end()), [&](const json& j) { TypeRegistry::writeField(*c, a[2], j, rc); });
    // A reference set by a script resolves against the scene now, with the reader's warning
    // when it names nothing (a mistyped path would otherwise leave the slot silently empty).
    if (Scene* scene = ctx.engine().activeScene()) SceneReader::resolve(*scene, refs, "scenario");
  });
  Commands::action("activate", 1, 1, [](Context& ctx, const Args& a) { ctx.object(a[0])->setActive(true); });
  Commands::action("deactivate", 1, 1, [](Context& ctx, const Args& a) { ctx.object(a[0])->setActive(false); });
  // The mark is the number the next line will get, so lines already logged don't count. The
  // capture needs the same mark because droppedMatching is given none and must count from the same
  // line.
  Commands::action("mark", 0, 0, [](Context& ctx, const Args&) { ctx.setMark(Log::capture().nextSeq());
    Log::capture().setMark(ctx.mark()); });
  // The word is tried as `log`, then as a process-wide value, and only then as an object, so an
  // earlier meaning hides an object of the same name.
  Commands::action("print", 1, 1, [](Context& ctx, const Args& a) {
    if (a[0] == "log") {
      if (const LogCapture::Tally* t = droppedLines(ctx))
        ctx.out() << "(" << t->lines << " earlier lines since the mark are no longer kept; the log keeps the newest "
                  << Log::capture().capacity() << ")\n";
      for (auto* l : Log::capture().since(ctx.mark()))
        ctx.out() << Log::levelName(l->level) << ": " << l->text << "\n";
      ctx.out().flush();
    } else if (const ValueInfo* v = TypeRegistry::get().findValue(a[0])) {
      ctx.out() << a[0] << " = " << describe(v->write()) << std::endl;
    } else {
      printObject(ctx, *ctx.object(a[0]));
    }
  });

  // --- checks ---
  Commands::check("value", 2, 5, [](Context&, const Args& a) {
    // After the name come one to four words: enough for a list of three and a tolerance.
    return compareWithTolerance(valueInfo(a[0]).write(), Args(a.begin() + 1, a.end()));
  });
  // Up to five words may follow the field name, so a list of four still leaves room for a
  // tolerance.
  Commands::check("field", 4, 8, [](Context& ctx, const Args& a) {
    SceneObject* o = ctx.object(a[0]);
    Component* c = ctx.component(*o, a[1]);
    json have;
    try {
      have = TypeRegistry::readField(*c, a[2]);
    } catch (const FieldError& e) {
      throw Malformed(e.what());
    }
    return compareWithTolerance(have, Args(a.begin() + 3, a.end()));
  });
  // Builds the four activity checks. The flags are captured by value because the returned lambdas
  // are called long after this function has ended.
  auto activeCheck = [](bool hierarchy, bool want) {
    return [hierarchy, want](Context& ctx, const Args& a) {
      SceneObject* o = ctx.object(a[0]);
      bool is = hierarchy ? o->activeInHierarchy() : o->activeSelf();
      return is == want ? CheckResult::pass() : CheckResult::fail(is ? "active" : "inactive");
    };
  };
  // `active` also depends on the parents, while `activeself` looks at the object's own switch: an
  // object switched on under an inactive parent passes `activeself` but fails `active`.
  Commands::check("active", 1, 1, activeCheck(true, true));
  Commands::check("inactive", 1, 1, activeCheck(true, false));
  Commands::check("activeself", 1, 1, activeCheck(false, true));
  Commands::check("inactiveself", 1, 1, activeCheck(false, false));
  // A number is compared with the scene's index and any other word with its name; a failure shows
  // both.
  Commands::check("scene", 1, 1, [](Context& ctx, const Args& a) {
    Engine& e = ctx.engine();
    std::string found = std::to_string(e.activeSceneIndex()) + " (" + e.activeSceneName() + ")";
    int index = -1;
    try {
      index = parseInt(a[0]);
    } catch (const GameError&) {
      return e.activeSceneName() == a[0] ? CheckResult::pass() : CheckResult::fail(found);
    }
    return e.activeSceneIndex() == index ? CheckResult::pass() : CheckResult::fail(found);
  });
  Commands::check("timescale", 1, 2, [](Context&, const Args& a) {
    return compareWithTolerance(json(Time::timeScale()), a);
  });
  Commands::check("log", 1, 1, [](Context& ctx, const Args& a) { return logCheck(ctx, a[0], false); });
  Commands::check("logcontains", 1, 1, [](Context& ctx, const Args& a) { return logCheck(ctx, a[0], true); });
  Commands::check("nolog", 1, 1, [](Context& ctx, const Args& a) {
    // Compares whole lines, so a longer line that merely contains the text does not fail the
    // check.
    const std::optional<uint64_t> n = logCount(ctx, a[0], false);
    if (!n) return CheckResult::fail(kLogNotCounted);
    return *n == 0 ? CheckResult::pass() : CheckResult::fail(std::to_string(*n) + " such lines");
  });
  Commands::check("logcount", 2, 2, [](Context& ctx, const Args& a) {
    const std::optional<uint64_t> n = logCount(ctx, a[0], false);
    if (!n) return CheckResult::fail(kLogNotCounted);
    const int want = wholeNumber(a[1]);
    // The sign is tested before the cast, since -1 as a uint64_t would be a huge count; a negative
    // number simply fails.
    return want >= 0 && *n == static_cast<uint64_t>(want) ? CheckResult::pass()
                                                          : CheckResult::fail(std::to_string(*n) + " lines");
  });
  Commands::check("noerror", 0, 0, [](Context& ctx, const Args&) {
    // Dropped lines are older than the kept ones, so their first error is reported before the ring
    // is searched.
    if (const LogCapture::Tally* t = droppedLines(ctx); t && t->errors > 0) return CheckResult::fail("error: " + t->firstError);
    for (auto* l : Log::capture().since(ctx.mark()))
      if (l->level == LogLevel::Error) return CheckResult::fail("error: " + l->text);
    return CheckResult::pass();
  });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
