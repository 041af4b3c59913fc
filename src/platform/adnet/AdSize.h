#pragma once

namespace lapline {

// A banner's size in reference pixels (the widgets' 1280 × 720 reference screen).
struct AdSize {
  int width = 320;
  int height = 50;
  bool operator==(const AdSize&) const = default;

  // The standard banner, 320 × 50.
  static constexpr AdSize Banner() { return AdSize{320, 50}; }
};

}  // namespace lapline
