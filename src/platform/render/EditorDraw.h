#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace lapline {

// One shape drawn through EditorDraw, as recorded.
struct EditorShape {
  enum class Kind { Line, Sphere, WireSphere };
  Kind kind = Kind::Line;
  Vector3 from;         // a line's start; a sphere's centre
  Vector3 to;           // a line's end
  float radius = 0.0f;  // spheres
  Color color = Color::white();
  float duration = 0.0f;   // seconds of real time the shape stays up; 0: only the frame it was drawn in
  uint64_t frame = 0;      // Time::frameCount() when it was drawn
  double drawnAt = 0.0;    // Time::realTime() when it was drawn
  uint64_t seq = 0;        // order of drawing
};

// Editor-only drawing: lines and spheres that designers see over the scene (the editor overlay
// in the window) and that the game never depends on. Shapes are recorded only while something
// can show or read them: the overlay is on, an editor drawing pass runs (the overlay's or a
// test's), or a test asked for the capture; otherwise drawing costs nothing. The window draws
// the shapes still up. Main thread only.
//
// Like the overlay's drawing colour in any editor, the colour is sticky: it stays until set
// again, and goes back to white when the overlay starts a drawing pass.
class EditorDraw {
 public:
  static void setColor(const Color& c);
  static Color color();

  // A line in the current colour, shown for this frame.
  static void line(const Vector3& from, const Vector3& to);
  // A line in its own colour, shown for `durationSeconds` of real time (0: this frame).
  static void line(const Vector3& from, const Vector3& to, const Color& color, float durationSeconds = 0.0f);
  // A line from `origin` along `direction` (its length is the direction's length).
  static void ray(const Vector3& origin, const Vector3& direction, const Color& color, float durationSeconds = 0.0f);
  static void sphere(const Vector3& center, float radius);
  static void wireSphere(const Vector3& center, float radius);

  // Records shapes drawn outside an editor pass even while the overlay is off (tests).
  static void setCapture(bool on);

  // Everything recorded and not yet pruned, oldest first.
  static const std::vector<EditorShape>& shapes();
  // The shapes up now: drawn in the current (or, between frames, the last) frame, or still
  // within their duration.
  static std::vector<EditorShape> visible();
  // Forgets every shape and sets the colour back to white (a new scene, a test).
  static void clear();
  // Drops shapes that are no longer up; the render module calls it at the start of each frame.
  // Costs only the shapes that go: timed shapes wait in order of expiry.
  static void prune();

  // At most this many shapes are kept; beyond it the soonest to expire are dropped (a behaviour
  // that draws long-lived lines every frame must not grow memory without bound).
  static constexpr size_t kMaxShapes = 100'000;
};

}  // namespace lapline
