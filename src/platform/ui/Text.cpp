/*
 * Makes the text label known to the type registry: its alignments get names, and its fields are
 * registered on top of those of Widget.
 */
#include "platform/ui/Text.h"

// Stands outside the namespace, so the types are written in full. An alignment added to the enum
// needs its own pair here to have a name.
LAPLINE_ENUM_NAMES(lapline::GuiStyle::Align, {"UpperLeft", lapline::GuiStyle::Align::UpperLeft},
                   {"UpperCenter", lapline::GuiStyle::Align::UpperCenter}, {"UpperRight", lapline::GuiStyle::Align::UpperRight},
                   {"MiddleLeft", lapline::GuiStyle::Align::MiddleLeft}, {"MiddleCenter", lapline::GuiStyle::Align::MiddleCenter},
                   {"MiddleRight", lapline::GuiStyle::Align::MiddleRight}, {"LowerLeft", lapline::GuiStyle::Align::LowerLeft},
                   {"LowerCenter", lapline::GuiStyle::Align::LowerCenter}, {"LowerRight", lapline::GuiStyle::Align::LowerRight});

namespace lapline {

LAPLINE_REGISTER_TYPE(Text) {
  type.base<Widget>()
      .field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color).field("alignment", &Text::alignment)
      .field("tabStops", &Text::tabStops)
      .field("slant", &Text::slant);
}

}  // namespace lapline
