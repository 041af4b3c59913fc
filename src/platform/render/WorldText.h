#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

// Text placed in the world at this object's transform, facing along its -Z (readable from
// in front of the object), like a sign by the track.
class WorldText : public Component {
 public:
  // Joins the scene's RenderRegistry / leaves it.
  void onEnable() override;
  void onDisable() override;

  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  std::string text;
  Color color = Color::white();
  float characterSize = 1.0f;  // height of a line in world units
  Anchor anchor = Anchor::MiddleCenter;
};

}  // namespace lapline

LAPLINE_ENUM_NAMES(lapline::WorldText::Anchor, {"UpperLeft", lapline::WorldText::Anchor::UpperLeft},
                   {"UpperCenter", lapline::WorldText::Anchor::UpperCenter},
                   {"UpperRight", lapline::WorldText::Anchor::UpperRight},
                   {"MiddleLeft", lapline::WorldText::Anchor::MiddleLeft},
                   {"MiddleCenter", lapline::WorldText::Anchor::MiddleCenter},
                   {"MiddleRight", lapline::WorldText::Anchor::MiddleRight},
                   {"LowerLeft", lapline::WorldText::Anchor::LowerLeft},
                   {"LowerCenter", lapline::WorldText::Anchor::LowerCenter},
                   {"LowerRight", lapline::WorldText::Anchor::LowerRight});
