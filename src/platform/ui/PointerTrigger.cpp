#include "platform/ui/PointerTrigger.h"

#include "platform/scene/CallbackGuard.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {
namespace {

void run(Component& owner, const std::vector<Binding>& list, const char* what) {
  // A handler may rewire the trigger; the list as it stood runs to the end.
  std::vector<Binding> handlers = list;
  for (const Binding& b : handlers) guardedCall(owner, std::string(what) + " " + b.type + "." + b.op, [&] { b.invoke(); });
}

}  // namespace

void PointerTrigger::onPointerDown() { run(*this, onPointerDownBindings, "onPointerDown"); }
void PointerTrigger::onPointerUp() { run(*this, onPointerUpBindings, "onPointerUp"); }

LAPLINE_REGISTER_TYPE(PointerTrigger) {
  type.field("onPointerDown", &PointerTrigger::onPointerDownBindings)
      .field("onPointerUp", &PointerTrigger::onPointerUpBindings);
}

}  // namespace lapline
