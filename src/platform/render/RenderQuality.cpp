#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace lapline {

void RenderQuality::apply(QualityPreset p) {
  preset = p;
  switch (p) {
    case QualityPreset::High:
      particles = skidMarks = localLights = true;
      sceneryDetail = 1.0f;
      resolutionScale = 1.0f;
      shadowMapPx = 1024;
      fxaa = lensFlare = motionBlur = true;
      drawDistanceScale = 1.0f;
      textureCameraEvery = 1;
      break;
    case QualityPreset::Medium:
      // Three quarters of the pixels' side (56 % of the pixels): the scaling up softens the
      // edges as the edge smoothing would.
      particles = skidMarks = localLights = true;
      sceneryDetail = 0.7f;
      resolutionScale = 0.75f;
      shadowMapPx = 512;
      // The speed blur's four taps cost as much as the rest of the last pass: off here, as
      // the edge smoothing is.
      fxaa = motionBlur = false;
      lensFlare = true;
      drawDistanceScale = 0.8f;
      textureCameraEvery = 2;
      break;
    case QualityPreset::Low:
      particles = localLights = false;
      skidMarks = true;
      sceneryDetail = 0.4f;
      resolutionScale = 0.6f;
      // A coarse map still sets the cars on the road; without it they float.
      shadowMapPx = 512;
      fxaa = lensFlare = motionBlur = false;
      drawDistanceScale = 0.6f;
      textureCameraEvery = 2;
      break;
  }
}

const char* RenderQuality::name(QualityPreset p) {
  switch (p) {
    case QualityPreset::Low: return "low";
    case QualityPreset::Medium: return "medium";
    case QualityPreset::High: return "high";
  }
  return "high";
}

std::optional<QualityPreset> RenderQuality::parse(const std::string& text) {
  std::string s = text;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (QualityPreset p : {QualityPreset::Low, QualityPreset::Medium, QualityPreset::High})
    if (s == name(p)) return p;
  return std::nullopt;
}

}  // namespace lapline
