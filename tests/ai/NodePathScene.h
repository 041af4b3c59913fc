#pragma once
// A small node-path race scene for the AI and camera tests: a race manager with its HUD state,
// a start point, a closed ring of nodes facing their next node, the chase camera, and the
// player's car created from a fixture template.
#include <cmath>
#include <string>

#include "ai/AIControl.h"
#include "ai/AIVehicle.h"
#include "platform/core/Mathf.h"
#include "platform/scene/Scene.h"
#include "platform/vehiclegame/DrivableCar.h"
#include "platform/vehiclegame/RaceHudState.h"
#include "support/TestWorld.h"

namespace lapline::test {

struct NodeRing {
  int count = 12;
  float radius = 20.0f;
  int brakeNode = -1;  // 1-based number of a brake node, -1 none

  // Node i (1-based) lies on a circle about the origin; the ring runs counter-clockwise seen
  // from above.
  Vector3 position(int i) const {
    float a = 2.0f * Mathf::PI * static_cast<float>(i - 1) / static_cast<float>(count);
    return {radius * std::cos(a), 0.0f, radius * std::sin(a)};
  }
  int next(int i) const { return i % count + 1; }
  int previous(int i) const { return i == 1 ? count : i - 1; }
  float yaw(int i) const {
    Vector3 d = position(next(i)) - position(i);
    return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
  }

  std::string json() const {
    std::string s = R"({"name": "Path", "components": [{"type": "AIPath"}], "children": [)";
    for (int i = 1; i <= count; ++i) {
      Vector3 p = position(i);
      s += std::string(i > 1 ? "," : "") + R"({"name": ")" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(p.x) + ", 0, " + std::to_string(p.z) + R"(], "rotation": [0, )" + std::to_string(yaw(i)) +
           R"(, 0], "components": [{"type": "AINode", "nextNode": "/Path/)" + std::to_string(next(i)) +
           R"(", "previousNode": "/Path/)" + std::to_string(previous(i)) + R"(", "nodeSetting": {"brakeing": )" +
           (i == brakeNode ? "true" : "false") + "}}]}";
    }
    return s + "]}";
  }
};

// The scene's JSON. `extra` adds root objects (a leading comma is added).
inline std::string nodePathScene(const NodeRing& ring, const std::string& carTemplate = "ai/NodeCar",
                                 const std::string& extra = "", const std::string& startPoint = "/Start") {
  Vector3 p = ring.position(1);
  std::string start = R"({"name": "Start", "position": [)" + std::to_string(p.x) + ", 0, " + std::to_string(p.z) +
                      R"(], "rotation": [0, )" + std::to_string(ring.yaw(1)) + ", 0]}";
  std::string s = R"({"objects": [
    {"name": "Race", "components": [
      {"type": "AIControl", "firstAINode": "/Path/1", "startPoint": ")" + startPoint +
                  R"(", "CarsTemplates": [")" + carTemplate + R"("]},
      {"type": "RaceHudState"}]},
    )" + start + ",\n" + ring.json() + R"(,
    {"name": "MainCamera", "position": [0, 30, 0], "components": [
      {"type": "Camera"}, {"type": "BlurEffect"}, {"type": "MotionBlur"}, {"type": "VehicleCamera"}]})";
  if (!extra.empty()) s += ",\n" + extra;
  return s + "]}";
}

inline SceneObject* node(Scene& s, int i) { return s.find("/Path/" + std::to_string(i)); }
inline AIVehicle* playerDriver() {
  DrivableCar* car = AIControl::CurrentVehicle.get();
  return car ? car->gameObject().getComponent<AIVehicle>() : nullptr;
}
inline RaceHudState& hud() { return *RaceHudState::current(); }

// Puts the player's car (its origin, which is also its front point) on `at`, turned by `yaw`.
inline void placeCar(const Vector3& at, float yaw) {
  Transform& t = AIControl::CurrentVehicle.get()->transform();
  t.setPosition(at);
  t.setRotation(Quaternion::euler(0, yaw, 0));
}

}  // namespace lapline::test
