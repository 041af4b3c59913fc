#include "hud/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Gui.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {
namespace {

// Fixed decimals, halves rounded away from zero as the display format does.
std::string fixed(double v, int decimals) {
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (std::isnan(v)) return "NaN";
  const double scale = std::pow(10.0, decimals);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::round(v * scale) / scale);
  return buf;
}

}  // namespace

void FPSDisplay::onFrame() {
  // Real time, so the overlay keeps measuring while the race is paused.
  deltaTime += (Time::realFrameTime() - deltaTime) * 0.1f;
}

std::string FPSDisplay::text() const {
  const double dt = deltaTime;
  return "This is my FPS : " + fixed(dt * 1000.0, 1) + " ms (" + fixed(1.0 / dt, 0) + " fps)";
}

void FPSDisplay::onGui() {
  const auto& cfg = Engine::get().config();
  const int w = cfg.screenWidth, h = cfg.screenHeight;
  GuiStyle style;
  style.alignment = GuiStyle::Align::UpperLeft;
  style.fontSize = h * 5 / 100;
  style.color = Color(1, 0, 0, 1);
  Gui::label(0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100), text(), style);
}

LAPLINE_REGISTER_TYPE(FPSDisplay) { type.field("deltaTime", &FPSDisplay::deltaTime); }

}  // namespace lapline
