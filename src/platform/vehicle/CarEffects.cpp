#include "platform/vehicle/CarEffects.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioBackend.h"
#include "platform/core/LayerTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Wheel.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SceneEffects.h"
#include "platform/scene/AppHooks.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/system/FileBytes.h"
#include "platform/vehicle/CarController.h"

namespace lapline {
namespace {

constexpr Color kDefaultDust{0.72f, 0.6f, 0.44f, 1.0f};  // dry earth, where a track names no verge colour
constexpr float kTyreHalfWidth = 0.12f;   // m
constexpr float kMarkLift = 0.025f;       // m above the road along its normal: no fight for the same depth
constexpr float kMinSegment = 0.5f;       // m of travel between two points of a mark
constexpr float kSmokePerSecond = 26.0f;  // puffs a wheel gives at full smoke
constexpr float kDustPerSecond = 22.0f;

// A display colour from "#rrggbb"; false for anything else.
bool parseHex(const std::string& s, Color& out) {
  if (s.size() != 7 || s[0] != '#') return false;
  unsigned v = 0;
  for (size_t i = 1; i < 7; ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  out = Color(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1);
  return true;
}

// The verge colour of the track this scene was written from (its "tracks/NAME.track.json"
// beside the scene's "NAME.scene.json"): the ground the dust comes from. Lightened, as dust
// in the air shows paler than the ground it rose from.
Color dustOf(const Scene& scene) {
  Engine* e = Engine::instance();
  std::string file = scene.file();
  file = file.substr(file.find_last_of('/') + 1);
  const std::string suffix = ".scene.json";
  if (!e || file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
    return kDefaultDust;
  auto text = FileBytes::read(e->config().assetsDir + "/tracks/" + file.substr(0, file.size() - suffix.size()) + ".track.json",
                              FileBytes::kSettingsBytes);
  if (!text) return kDefaultDust;
  Color verge;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("palette") || !j["palette"].is_object()) return kDefaultDust;
  const auto& pal = j["palette"];
  if (!pal.contains("verge") || !pal["verge"].is_string() || !parseHex(pal["verge"].get<std::string>(), verge)) return kDefaultDust;
  auto lift = [](float c) { return c + (1.0f - c) * 0.3f; };
  return {lift(verge.r), lift(verge.g), lift(verge.b), 1};
}

}  // namespace

CarEffects::Emission CarEffects::emissionOf(const Contact& c) {
  Emission e;
  if (!c.grounded) return e;
  if (c.onRoad) {
    e.smoke = std::clamp((c.slip - kSmokeSlip) / 6.0f, 0.0f, 1.0f);
    e.skid = std::clamp((c.slip - kSkidSlip) / 4.0f, 0.0f, 1.0f);
  } else {
    // Off the road a running wheel throws the ground up, and a sliding one more of it.
    e.dust = std::clamp(std::max((c.speed - kDustSpeed) / 18.0f, (c.slip - kSmokeSlip) / 6.0f), 0.0f, 1.0f);
  }
  return e;
}

void CarEffects::onSceneStarting(Scene& scene) {
  dust_ = dustOf(scene);
  seed_ = 0x9e3779b9u;  // each scene's effects run the same every time
}

void CarEffects::onSceneEnded(Scene&) {
  cars_.clear();
  knocks_.clear();
  state_.clear();
}

float CarEffects::random() {
  // xorshift32: the module's own, so no game code's random sequence moves with the effects.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) * (1.0f / 16777216.0f);
}

Vector3 CarEffects::randomInBall() {
  return {random() * 2 - 1, random() * 2 - 1, random() * 2 - 1};
}

void CarEffects::onDraw(Scene& scene) {
  const bool particlesOn = RenderQuality::particles, skidsOn = RenderQuality::skidMarks;
  const std::vector<CarController*>& cars = cars_.of(scene);
  SceneEffects* fx = (particlesOn || skidsOn) && !cars.empty() ? SceneEffects::of(scene) : SceneEffects::find(scene);
  if (!fx) return;
  const float dt = Time::frameTime();
  fx->particles.step(dt);
  fx->skids.step(dt);
  if (!particlesOn) fx->particles.clear();
  if (!skidsOn) fx->skids.clear();
  if (dt <= 0 || (!particlesOn && !skidsOn)) return;
  const int roadLayer = LayerTable::nameToLayer("Road");
  for (CarController* car : cars) {
    if (car->destroyed() || !car->isActiveAndEnabled()) continue;
    RigidBody* body = car->body();
    if (!body) continue;
    const Vector3 v = body->velocity();
    const Vector3 knock = knocks_.measure(car, v);
    CarState& st = state_[car];
    const Vector3 pos = body->transform().position();
    // A car put back on the road (a reset) moved farther than it could drive: no knock, no
    // mark across the gap.
    const bool teleported = st.seen && (pos - st.lastPosition).magnitude() > v.magnitude() * dt * 2.0f + 1.0f;
    st.lastPosition = pos;
    st.seen = true;
    if (teleported) {
      for (WheelTrail& t : st.wheels) t.laying = false;
      continue;
    }
    for (int i = 0; i < 4; ++i)
      if (Wheel* w = car->wheel(i)) wheelEffects(*fx, *w, st.wheels[static_cast<size_t>(i)], v, dt, roadLayer);
    if (particlesOn && knock.magnitude() > CarSound::kKnock) sparks(*fx, *car, v, knock);
  }
}

void CarEffects::wheelEffects(SceneEffects& fx, Wheel& w, WheelTrail& trail, const Vector3& bodyVelocity, float dt,
                              int roadLayer) {
  WheelHit hit;
  Contact c;
  c.grounded = w.getGroundHit(hit) && hit.collider;
  if (c.grounded) {
    // A scene with no "Road" layer (a showroom, a test floor) is all hard floor.
    c.onRoad = roadLayer < 0 || hit.collider->gameObject().layer() == roadLayer;
    c.slip = std::hypot(hit.forwardSlip, hit.sidewaysSlip);
    c.speed = bodyVelocity.magnitude();
  }
  const Emission e = emissionOf(c);

  // Skid marks: a strip of quads along the contact's path while the tyre slides.
  if (RenderQuality::skidMarks && e.skid > 0) {
    Vector3 pos;
    Quaternion rot;
    w.worldPose(pos, rot);
    Vector3 n = hit.normal.sqrMagnitude() > 0.5f ? hit.normal : Vector3::up();
    Vector3 right = rot * Vector3::right();  // the axle: the spin leaves it where it is
    Vector3 side = Vector3::projectOnPlane(right, n);
    side = side.sqrMagnitude() > 1e-6f ? side.normalized() * kTyreHalfWidth : Vector3(kTyreHalfWidth, 0, 0);
    const Vector3 at = hit.point + n * kMarkLift;
    const float gap = (at - trail.last).magnitude();
    if (!trail.laying || gap > std::max(3.0f, c.speed * dt * 3.0f)) {
      trail.last = at, trail.lastSide = side, trail.laying = true;
    } else if (gap >= kMinSegment) {
      fx.skids.add({trail.last, at, trail.lastSide, side, 0, 0.35f + 0.65f * e.skid});
      trail.last = at, trail.lastSide = side;
    }
  } else {
    trail.laying = false;
  }

  if (!RenderQuality::particles) return;
  // Smoke: soft grey-white puffs that swell, drift up a little and thin out.
  trail.smokeDue = e.smoke > 0 ? trail.smokeDue + e.smoke * kSmokePerSecond * dt : 0.0f;
  while (trail.smokeDue >= 1.0f) {
    trail.smokeDue -= 1.0f;
    Particle p;
    p.position = hit.point + Vector3(0, 0.25f, 0) + randomInBall() * 0.2f;
    p.velocity = bodyVelocity * 0.25f + randomInBall() * 0.6f + Vector3(0, 0.5f, 0);
    p.life = 1.2f + 0.6f * random();
    p.size0 = 0.6f;
    p.size1 = 2.4f + 1.4f * e.smoke;
    p.gravity = -0.35f;
    p.drag = 1.6f;
    float g = 0.86f + 0.08f * random();
    p.color = Color(g, g, g + 0.02f, 0.22f + 0.3f * e.smoke);
    fx.particles.emit(p);
  }
  // Dust: the verge's colour, thrown higher and wider than smoke, settling back.
  trail.dustDue = e.dust > 0 ? trail.dustDue + e.dust * kDustPerSecond * dt : 0.0f;
  while (trail.dustDue >= 1.0f) {
    trail.dustDue -= 1.0f;
    Particle p;
    p.position = hit.point + Vector3(0, 0.2f, 0) + randomInBall() * 0.25f;
    p.velocity = bodyVelocity * 0.35f + randomInBall() * 1.2f + Vector3(0, 1.1f, 0);
    p.life = 1.0f + 0.7f * random();
    p.size0 = 0.7f;
    p.size1 = 2.6f + 1.2f * e.dust;
    p.gravity = 0.5f;
    p.drag = 1.3f;
    float k = 0.92f + 0.12f * random();
    p.color = Color(std::min(1.0f, dust_.r * k), std::min(1.0f, dust_.g * k), std::min(1.0f, dust_.b * k), 0.3f + 0.3f * e.dust);
    fx.particles.emit(p);
  }
}

void CarEffects::sparks(SceneEffects& fx, const CarController& car, const Vector3& velocity, const Vector3& knock) {
  // The knock pushed the body along `knock`: what it hit is on the other side. A push mostly
  // upward is a landing: the sparks come from underneath.
  const Transform& t = car.gameObject().transform();
  const float strength = knock.magnitude();
  const Vector3 push = knock / strength;
  Vector3 flat(push.x, 0, push.z);
  Vector3 from = t.position();
  if (flat.magnitude() > 0.5f) from -= flat.normalized() * 1.0f;
  else from -= t.up() * 0.3f;
  const int count = std::clamp(static_cast<int>(strength * 6.0f), 8, 40);
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.look = Particle::Look::Streak;
    p.position = from + randomInBall() * 0.3f;
    // Along the way the car was going, scattered, and bounced off what was hit.
    p.velocity = velocity * (0.4f + 0.4f * random()) - push * (2.0f + 4.0f * random()) + randomInBall() * 4.0f +
                 Vector3(0, 2.0f + 2.5f * random(), 0);
    p.life = 0.3f + 0.2f * random();
    p.size0 = p.size1 = 0.045f;
    p.gravity = 9.81f;
    p.drag = 0.6f;
    p.color = Color(1.0f, 0.55f + 0.25f * random(), 0.18f, 1.0f);
    fx.particles.emit(p);
  }
}

namespace {
[[maybe_unused]] const bool installed = installModuleAtStart<CarEffects>("car-effects");
}  // namespace

}  // namespace lapline
