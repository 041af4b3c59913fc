// The start-up hooks run in one written order, whatever order their files link in; the modules
// they install are called in that order in every phase of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <typeindex>

#include "app/StartOrder.h"
#include "platform/input/InputModule.h"
#include "platform/ui/UiModule.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// Checks the written start order against the hooks that registered themselves and against the
// modules an engine ends up with. Module lists are reduced to their dynamic types, which can still
// be compared once the engine that owned the modules is gone. The tests that build an Engine
// directly reset the process state afterwards, so that later tests do not inherit it.
std::vector<std::type_index> moduleTypes(const Engine& e) {
  std::vector<std::type_index> types;
  for (auto& m : e.modules()) types.emplace_back(typeid(*m));
  return types;
}

TEST(StartOrderTest, EveryHookHasExactlyOnePlaceAndTheOrderIsPrinted) {
  std::cout << "The start order (and so the frame's order of modules):\n";
  int n = 0;
  std::set<std::string> places;
  for (const StartPlace& p : startOrder()) {
    std::cout << "  " << ++n << ". " << p.name << ": " << p.why << "\n";
    EXPECT_TRUE(places.insert(p.name).second) << "listed twice: " << p.name;
    EXPECT_STRNE(p.why, "") << p.name;
  }
  std::vector<std::string> registered = AppHooks::registeredNames();
  // A set drops repeats, so a size below the vector's means a name registered twice. Comparing
  // whole sets then catches a name missing on either side.
  std::set<std::string> hooked(registered.begin(), registered.end());
  EXPECT_EQ(hooked.size(), registered.size()) << "two hooks share a place";
  EXPECT_EQ(hooked, places) << "a hook without a place, or a place without its hook";
}

TEST(StartOrderTest, ModulesAreInstalledInTheOrderGivenNotTheLinkOrder) {
  std::vector<std::type_index> forward;
  {
    test::TestWorld w;
    forward = moduleTypes(w.engine());
  }
  ASSERT_GE(forward.size(), 5u);
  // The widgets read this frame's keys and pointers: the input module has applied them first.
  auto at = [&](std::type_index t) { return std::find(forward.begin(), forward.end(), t) - forward.begin(); };
  // A missing input module gets the index forward.size(), which is never less than the other, so
  // the check fails then too.
  EXPECT_LT(at(typeid(InputModule)), at(typeid(UiModule)));

  std::vector<StartPlace> reversed(startOrder().begin(), startOrder().end());
  std::reverse(reversed.begin(), reversed.end());
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "lapline-order-XXXXXX").string();
  // mkdtemp writes the final name into its argument, hence the writable string.
  const std::string dir = mkdtemp(tmpl.data());
  std::vector<std::type_index> backward;
  {
    test::resetProcessState();
    EngineConfig cfg;
    cfg.dataDir = dir;
    Engine e(cfg);
    StartOptions o;
    o.dataDir = dir;
    ASSERT_EQ(AppHooks::runAll(e, o, reversed), "");
    backward = moduleTypes(e);
  }
  test::resetProcessState();
  fs::remove_all(dir);
  // Places A, B, C run backwards install C, B, A, and turning that round must give the forward
  // list. Modules in link order would come out the same both times and fail. A hook that installs
  // two modules would also fail, as its pair keeps its own order in both runs.
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);
}

TEST(StartOrderTest, AHookWithoutAPlaceStopsTheStartBeforeAnyHookRuns) {
  std::vector<StartPlace> order;
  for (const StartPlace& p : startOrder())
    if (std::string(p.name) != "widgets") order.push_back(p);
  EngineConfig cfg;
  Engine e(cfg);
  EXPECT_EQ(AppHooks::runAll(e, StartOptions{}, order), "the start-up hook 'widgets' has no place in the start order");
  // The other hooks still have places, so an empty list shows that the check comes before them
  // all.
  EXPECT_TRUE(e.modules().empty());
  test::resetProcessState();
}

}  // namespace
}  // namespace lapline
