#include "platform/render/EditorDraw.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace lapline {
namespace {

struct DrawState {
  Color color = Color::white();
  std::vector<EditorShape> shapes;
};

DrawState& state() {
  static DrawState s;
  return s;
}

bool stillUp(const EditorShape& s, uint64_t frame, double now) {
  return s.frame >= frame || now < s.drawnAt + static_cast<double>(s.duration);
}

void record(EditorShape s) {
  auto& st = state();
  s.frame = Time::frameCount();
  s.drawnAt = Time::realTime();
  if (st.shapes.size() >= EditorDraw::kMaxShapes)
    st.shapes.erase(st.shapes.begin(), st.shapes.begin() + static_cast<long>(EditorDraw::kMaxShapes / 10));
  st.shapes.push_back(s);
}

}  // namespace

void EditorDraw::setColor(const Color& c) { state().color = c; }

Color EditorDraw::color() { return state().color; }

void EditorDraw::line(const Vector3& from, const Vector3& to) {
  EditorShape s;
  s.kind = EditorShape::Kind::Line;
  s.from = from;
  s.to = to;
  s.color = state().color;
  record(s);
}

void EditorDraw::line(const Vector3& from, const Vector3& to, const Color& color, float durationSeconds) {
  EditorShape s;
  s.kind = EditorShape::Kind::Line;
  s.from = from;
  s.to = to;
  s.color = color;
  s.duration = std::max(0.0f, durationSeconds);
  record(s);
}

void EditorDraw::ray(const Vector3& origin, const Vector3& direction, const Color& color, float durationSeconds) {
  line(origin, origin + direction, color, durationSeconds);
}

namespace {
EditorShape sphereShape(EditorShape::Kind kind, const Vector3& center, float radius, const Color& color) {
  EditorShape s;
  s.kind = kind;
  s.from = center;
  s.radius = radius;
  s.color = color;
  return s;
}
}  // namespace

void EditorDraw::sphere(const Vector3& center, float radius) {
  record(sphereShape(EditorShape::Kind::Sphere, center, radius, state().color));
}

void EditorDraw::wireSphere(const Vector3& center, float radius) {
  record(sphereShape(EditorShape::Kind::WireSphere, center, radius, state().color));
}

const std::vector<EditorShape>& EditorDraw::shapes() { return state().shapes; }

std::vector<EditorShape> EditorDraw::visible() {
  std::vector<EditorShape> out;
  // The frame counter advances as a frame begins, so between frames the last frame's shapes
  // still count as this frame's.
  uint64_t frame = Time::frameCount();
  double now = Time::realTime();
  for (const auto& s : state().shapes)
    if (stillUp(s, frame, now)) out.push_back(s);
  return out;
}

void EditorDraw::clear() {
  state().shapes.clear();
  state().color = Color::white();
}

void EditorDraw::prune() {
  uint64_t frame = Time::frameCount();
  double now = Time::realTime();
  std::erase_if(state().shapes, [&](const EditorShape& s) { return !stillUp(s, frame, now); });
}

}  // namespace lapline
