#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace lapline {

// `lapline --write-icon FILE --size NxN`: the game's icon, its car drawn by the game itself in
// assets/scenes/icon.scene.json, so the icon follows the car whenever the model changes.
class IconCommand {
 public:
  static constexpr int kDefaultSize = 256;
  static constexpr int kSmallest = 16, kLargest = 1024;  // pixels a side

  // The size the scene is drawn at for an icon of `size`: larger, then averaged down, so a
  // small icon's edges are smooth (the renderer draws one sample a pixel).
  static int drawnSize(int size);
  // Averages `drawn` (RGBA, `from` pixels a side) down to `to` a side and cuts it to a tile with
  // rounded corners, transparent outside (its edge anti-aliased).
  static std::vector<uint8_t> tile(const std::vector<uint8_t>& drawn, int from, int to);

  static std::string check(const AppOptions& o);
  static int run(Engine& engine, const AppOptions& o);
};

}  // namespace lapline
