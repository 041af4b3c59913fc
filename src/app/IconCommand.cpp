#include "app/IconCommand.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/render/gl/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/WindowLoop.h"

namespace lapline {
namespace {

// The tile's look, as fractions of the icon's side: a margin all round (the desktop's icon
// themes leave one) and the corners' radius.
constexpr double kMargin = 0.04;
constexpr double kCornerRadius = 0.17;
constexpr int kEdgeSamples = 4;  // per pixel and axis, for the tile's anti-aliased edge

// How much of the pixel at (x, y) lies inside the rounded square of side `size` (0 … 1).
double coverage(int x, int y, int size) {
  const double lo = kMargin * size, hi = size - lo, r = kCornerRadius * size;
  int inside = 0;
  for (int sy = 0; sy < kEdgeSamples; ++sy)
    for (int sx = 0; sx < kEdgeSamples; ++sx) {
      const double px = x + (sx + 0.5) / kEdgeSamples, py = y + (sy + 0.5) / kEdgeSamples;
      // Distance past the corner circles' centres, per axis; inside when within the radius.
      const double dx = std::max({lo + r - px, px - (hi - r), 0.0});
      const double dy = std::max({lo + r - py, py - (hi - r), 0.0});
      if (px >= lo && px <= hi && py >= lo && py <= hi && dx * dx + dy * dy <= r * r) ++inside;
    }
  return static_cast<double>(inside) / (kEdgeSamples * kEdgeSamples);
}

}  // namespace

int IconCommand::drawnSize(int size) { return size * std::clamp(1024 / std::max(size, 1), 2, 4); }

std::vector<uint8_t> IconCommand::tile(const std::vector<uint8_t>& drawn, int from, int to) {
  std::vector<uint8_t> out(static_cast<size_t>(to) * to * 4, 0);
  if (to <= 0 || from < to || drawn.size() < static_cast<size_t>(from) * from * 4) return out;
  const int k = from / to;  // drawn pixels per icon pixel and axis
  for (int y = 0; y < to; ++y)
    for (int x = 0; x < to; ++x) {
      double sum[3] = {0, 0, 0};
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
          const uint8_t* p = &drawn[(static_cast<size_t>(y * k + j) * from + (x * k + i)) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
      uint8_t* q = &out[(static_cast<size_t>(y) * to + x) * 4];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::lround(sum[c] / (k * k)));
      q[3] = static_cast<uint8_t>(std::lround(255.0 * coverage(x, y, to)));
    }
  return out;
}

std::string IconCommand::check(const AppOptions& o) {
  if (o.iconSize < kSmallest || o.iconSize > kLargest)
    return "an icon is " + std::to_string(kSmallest) + " to " + std::to_string(kLargest) + " pixels a side (--size NxN)";
  return {};
}

int IconCommand::run(Engine& engine, const AppOptions& o) {
  const std::string scene = o.assetsDir + "/scenes/icon.scene.json";
  if (std::string err = engine.loadSceneNow(scene); !err.empty()) {
    std::cerr << "lapline: the icon's scene: " << err << "\n";
    return 1;
  }
  engine.runFrame();  // the scene's first frame: every template placed and painted
  std::vector<uint8_t> drawn;
  int w = 0, h = 0;
  std::string err = captureFrame(engine, drawn, w, h);
  releaseScreenshotWindow();
  if (err.empty() && (w != h || w != drawnSize(o.iconSize)))
    err = "the icon was drawn " + std::to_string(w) + "x" + std::to_string(h) + " instead of " +
          std::to_string(drawnSize(o.iconSize)) + " a side";
  if (err.empty()) err = gl::writePng(o.icon, tile(drawn, w, o.iconSize), o.iconSize, o.iconSize);
  if (!err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 1;
  }
  return 0;
}

}  // namespace lapline
