/*
 * Copies the source label's text into this object's own Text on every late frame, and throws when
 * that Text is absent.
 */
#include "hud/TextMirror.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace lapline {

void TextMirror::onLateFrame() {
  auto* own = gameObject().getComponent<Text>();
  if (!own) throw MissingReference("TextMirror needs a Text on its own object");
  own->text = source.get()->text;
}

LAPLINE_REGISTER_TYPE(TextMirror) { type.field("source", &TextMirror::source); }

}  // namespace lapline
