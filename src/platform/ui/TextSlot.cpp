/*
 * Finds the string inside a label or world text so that write and read share one lookup and one
 * failure.
 */
#include "platform/ui/TextSlot.h"

#include "platform/core/GameError.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Text.h"

namespace lapline {
namespace {

std::string* textOf(const Ref<SceneObject>& slot) {
  SceneObject* o = slot.get();
  // A Text wins when the object carries both kinds. The pointer leads into the component, so
  // callers use it at once and do not keep it.
  if (auto* label = o->getComponent<Text>()) return &label->text;
  if (auto* sign = o->getComponent<WorldText>()) return &sign->text;
  throw MissingReference("no Text or WorldText on " + o->path() +
                         (slot.fieldName().empty() ? std::string() : " (field " + slot.fieldName() + ")"));
}

}  // namespace

void TextSlot::write(const Ref<SceneObject>& slot, const std::string& text) { *textOf(slot) = text; }

std::string TextSlot::read(const Ref<SceneObject>& slot) { return *textOf(slot); }

}  // namespace lapline
