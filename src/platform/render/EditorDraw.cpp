#include "platform/render/EditorDraw.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/core/Time.h"
#include "platform/render/EditorOverlay.h"
#include "platform/scene/Engine.h"

namespace lapline {
namespace {

struct DrawState {
  Color color = Color::white();
  bool capture = false;
  uint64_t seq = 0;
  std::vector<EditorShape> frameShapes;  // duration 0: up for the frame they were drawn in
  // Timed shapes by the real time they go (then by drawing order).
  std::multimap<std::pair<double, uint64_t>, EditorShape> timed;
  std::vector<EditorShape> merged;  // what shapes() hands out
};

DrawState& state() {
  static DrawState s;
  return s;
}

bool stillUp(const EditorShape& s, uint64_t frame, double now) {
  return s.frame >= frame || now < s.drawnAt + static_cast<double>(s.duration);
}

bool recording() { return EditorOverlay::enabled || Engine::drawingEditor() || state().capture; }

void record(EditorShape s) {
  if (!recording()) return;
  auto& st = state();
  s.frame = Time::frameCount();
  s.drawnAt = Time::realTime();
  s.seq = st.seq++;
  if (st.frameShapes.size() + st.timed.size() >= EditorDraw::kMaxShapes) {
    // The soonest to go make room, a tenth at a time.
    size_t drop = EditorDraw::kMaxShapes / 10;
    while (drop > 0 && !st.timed.empty()) st.timed.erase(st.timed.begin()), --drop;
    if (drop > 0) st.frameShapes.erase(st.frameShapes.begin(), st.frameShapes.begin() + static_cast<long>(std::min(drop, st.frameShapes.size())));
  }
  if (s.duration > 0) st.timed.emplace(std::make_pair(s.drawnAt + static_cast<double>(s.duration), s.seq), s);
  else st.frameShapes.push_back(s);
}

}  // namespace

void EditorDraw::setColor(const Color& c) { state().color = c; }

Color EditorDraw::color() { return state().color; }

void EditorDraw::setCapture(bool on) { state().capture = on; }

void EditorDraw::line(const Vector3& from, const Vector3& to) {
  if (!recording()) return;
  EditorShape s;
  s.kind = EditorShape::Kind::Line;
  s.from = from;
  s.to = to;
  s.color = state().color;
  record(s);
}

void EditorDraw::line(const Vector3& from, const Vector3& to, const Color& color, float durationSeconds) {
  if (!recording()) return;
  EditorShape s;
  s.kind = EditorShape::Kind::Line;
  s.from = from;
  s.to = to;
  s.color = color;
  s.duration = std::max(0.0f, durationSeconds);
  if (!(s.duration < 1e9f)) s.duration = 1e9f;  // NaN or endless: as long as the session
  record(s);
}

void EditorDraw::ray(const Vector3& origin, const Vector3& direction, const Color& color, float durationSeconds) {
  if (!recording()) return;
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
  if (!recording()) return;
  record(sphereShape(EditorShape::Kind::Sphere, center, radius, state().color));
}

void EditorDraw::wireSphere(const Vector3& center, float radius) {
  if (!recording()) return;
  record(sphereShape(EditorShape::Kind::WireSphere, center, radius, state().color));
}

const std::vector<EditorShape>& EditorDraw::shapes() {
  auto& st = state();
  st.merged = st.frameShapes;
  for (const auto& [key, s] : st.timed) st.merged.push_back(s);
  std::sort(st.merged.begin(), st.merged.end(), [](const EditorShape& a, const EditorShape& b) { return a.seq < b.seq; });
  return st.merged;
}

std::vector<EditorShape> EditorDraw::visible() {
  std::vector<EditorShape> out;
  // The frame counter advances as a frame begins, so between frames the last frame's shapes
  // still count as this frame's.
  uint64_t frame = Time::frameCount();
  double now = Time::realTime();
  for (const auto& s : shapes())
    if (stillUp(s, frame, now)) out.push_back(s);
  return out;
}

void EditorDraw::clear() {
  auto& st = state();
  st.frameShapes.clear();
  st.timed.clear();
  st.merged.clear();
  st.color = Color::white();
}

void EditorDraw::prune() {
  auto& st = state();
  uint64_t frame = Time::frameCount();
  double now = Time::realTime();
  std::erase_if(st.frameShapes, [&](const EditorShape& s) { return s.frame < frame; });
  // A timed shape drawn this frame stays for the frame even when its time is already up.
  while (!st.timed.empty() && !stillUp(st.timed.begin()->second, frame, now)) st.timed.erase(st.timed.begin());
}

}  // namespace lapline
