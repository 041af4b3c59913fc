#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

// A light at this object's transform. Directional and spot lights shine along the object's +Z.
class Light : public Component {
 public:
  // Joins the scene's RenderRegistry / leaves it.
  void onEnable() override;
  void onDisable() override;

  enum class Kind { Directional, Point, Spot };

  Kind kind = Kind::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;      // world units; point and spot lights
  float spotAngle = 30.0f;  // full cone angle in degrees; spot lights
  bool shadows = false;
  // A car's lamp: it lights only in a scene whose render settings switch headlights on (a
  // night track), so a day track pays nothing for the cars carrying one.
  bool headlight = false;
};

}  // namespace lapline

LAPLINE_ENUM_NAMES(lapline::Light::Kind, {"Directional", lapline::Light::Kind::Directional},
                   {"Point", lapline::Light::Kind::Point}, {"Spot", lapline::Light::Kind::Spot});
