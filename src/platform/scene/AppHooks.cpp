/*
 * Sorts the registered start-up hooks into the slots of a given order, then runs them slot by
 * slot, so a misplaced or doubled hook stops the start before any has run.
 */
#include "platform/scene/AppHooks.h"

#include <algorithm>

namespace lapline {

std::string AppHooks::runAll(Engine& e, const StartOptions& o, std::span<const StartPlace> order) {
  std::vector<const Named*> placed(order.size(), nullptr);
  for (const Named& n : hooks()) {
    auto at = std::find_if(order.begin(), order.end(), [&](const StartPlace& p) { return n.place == p.name; });
    if (at == order.end()) return "the start-up hook '" + n.place + "' has no place in the start order";
    // A reference into the table, so the assignment below fills the slot.
    const Named*& slot = placed[static_cast<size_t>(at - order.begin())];
    // Two at one place would run in link order again.
    if (slot) return "two start-up hooks are registered at '" + n.place + "'";
    slot = &n;
  }
  // The first error ends the run; hooks that ran before it are not undone.
  for (const Named* n : placed)
    if (n)
      if (std::string err = n->hook(e, o); !err.empty()) return err;
  return {};
}

std::vector<std::string> AppHooks::registeredNames() {
  std::vector<std::string> names;
  for (const Named& n : hooks()) names.push_back(n.place);
  return names;
}

}  // namespace lapline
