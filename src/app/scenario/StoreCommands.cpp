// The scenario commands on the game's persistent store.
#include <ostream>

#include "app/scenario/ScenarioContext.h"
#include "platform/store/Store.h"

namespace lapline::scenario {
namespace {

using Args = std::vector<std::string>;

// A quoted TEXT is one word; unquoted words are taken together, one blank apart.
std::string text(const Args& a, size_t from) { return joinWords(a, from); }

// The quotes tell a stored text `absent` from a key that is not there, which is printed without
// them.
std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// The initialiser runs for its side effect, filling the command tables before the runner looks
// anything up; the value itself only gives it something to initialise.
const bool registered = [] {
  Commands::action("set int", 2, 2, [](Context&, const Args& a) { Store::setInt(a[0], wholeNumber(a[1])); });
  // The words after the key are joined by single blanks, so a text with wider gaps has to be
  // quoted to keep them.
  Commands::action("set string", 2, 64, [](Context&, const Args& a) { Store::setString(a[0], text(a, 1)); });
  Commands::action("delete all", 0, 0, [](Context&, const Args&) { Store::deleteAll(); });
  Commands::action("delete", 1, 1, [](Context&, const Args& a) { Store::deleteKey(a[0]); });
  Commands::action("flush", 0, 0, [](Context&, const Args&) { Store::flush(); });
  Commands::action("print int", 1, 1, [](Context& ctx, const Args& a) {
    ctx.out() << "int " << a[0] << " = " << (Store::hasKey(a[0]) ? std::to_string(Store::getInt(a[0])) : "absent")
              << std::endl;
  });
  Commands::action("print string", 1, 1, [](Context& ctx, const Args& a) {
    ctx.out() << "string " << a[0] << " = "
              << (Store::hasKey(a[0]) ? inQuotes(Store::getString(a[0])) : "absent") << std::endl;
  });

  // A missing key is compared by what getInt returns for it, so expecting 0 also passes when the
  // key is absent; `present` and `absent` tell the two apart. hasKey is asked only to word the
  // failure.
  Commands::check("int", 2, 2, [](Context&, const Args& a) {
    int want = wholeNumber(a[1]);
    int have = Store::getInt(a[0]);
    if (have == want) return CheckResult::pass();
    return CheckResult::fail(Store::hasKey(a[0]) ? std::to_string(have) : "absent (reads 0)");
  });
  // Compares the whole text exactly, case and blanks included.
  Commands::check("string", 2, 64, [](Context&, const Args& a) {
    std::string want = text(a, 1);
    std::string have = Store::getString(a[0]);
    if (have == want) return CheckResult::pass();
    return CheckResult::fail(Store::hasKey(a[0]) ? inQuotes(have) : "absent (reads \"\")");
  });
  Commands::check("absent", 1, 1, [](Context&, const Args& a) {
    return Store::hasKey(a[0]) ? CheckResult::fail("present") : CheckResult::pass();
  });
  Commands::check("present", 1, 1, [](Context&, const Args& a) {
    return Store::hasKey(a[0]) ? CheckResult::pass() : CheckResult::fail("absent");
  });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
