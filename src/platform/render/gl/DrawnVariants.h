#pragma once
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace lapline::gl {

// The program variants each scene drew with, kept between loads and starts in the program
// cache's folder (ProgramCache), one small text file a scene: a scene's next load builds those
// rather than every variant its materials could ask for (each holds the better part of a
// megabyte of the driver's; on a track the whole set is about twice what a lap draws with).
// A variant a frame then meets unbuilt is built on the spot, once, and joins the scene's file.
// Off (nothing kept, nothing known) while the program cache is off.
class DrawnVariants {
 public:
  using Set = std::set<std::pair<std::string, unsigned>>;  // (program, feature bits)

  // What the scene of this name drew with in its loads so far; nothing when never recorded
  // (or the file is unreadable: the scene then builds every variant it can ask for).
  static std::optional<Set> of(const std::string& sceneName);
  // Adds `drawn` to what is kept for the scene.
  static void add(const std::string& sceneName, const Set& drawn);
};

}  // namespace lapline::gl
