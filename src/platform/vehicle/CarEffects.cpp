#include "platform/vehicle/CarEffects.h"

#include <algorithm>
#include <cmath>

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
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"

namespace lapline {
namespace {

constexpr Color kDefaultDust{0.7f, 0.55f, 0.37f, 1.0f};  // dry earth, where a track names no verge colour
constexpr float kTyreHalfWidth = 0.12f;   // m
constexpr float kBodyHalfWidth = 0.95f, kBodyHalfLength = 2.1f;  // m: where a car's body ends, about
constexpr float kMarkLift = 0.025f;       // m above the road along its normal: no fight for the same depth
constexpr float kMinSegment = 0.5f;       // m of travel between two points of a mark
constexpr Color kSmokeColor{1.0f, 1.0f, 1.02f, 1.0f};

// Smoke: soft grey-white puffs that swell, drift up a little and thin out. Dust: the verge's
// colour, thrown higher and wider, settling back, left behind the car. At most 16 puffs a
// second a wheel: each costs fill on a software GL.
constexpr CarEffects::PuffRecipe kSmoke{.perSecond = 16, .lift = 0.3f, .spread = 0.2f, .carry = 0.25f, .scatter = 0.7f,
                                        .rise = 0.7f, .life = 1.3f, .lifeSpread = 0.6f, .size0 = 0.7f, .size1 = 3.0f,
                                        .size1Gain = 1.6f, .gravity = -0.5f, .drag = 1.5f, .shade = 0.9f,
                                        .shadeSpread = 0.08f, .alpha = 0.35f, .alphaGain = 0.4f};
constexpr CarEffects::PuffRecipe kDust{.perSecond = 16, .lift = 0.25f, .spread = 0.3f, .carry = 0.15f, .scatter = 1.4f,
                                       .rise = 1.4f, .life = 1.1f, .lifeSpread = 0.7f, .size0 = 0.8f, .size1 = 3.0f,
                                       .size1Gain = 1.5f, .gravity = 0.5f, .drag = 1.2f, .shade = 0.92f,
                                       .shadeSpread = 0.12f, .alpha = 0.45f, .alphaGain = 0.35f};

// The verge colour of the track this scene was written from (its "tracks/NAME.track.json"
// beside the scene's "NAME.scene.json"): the ground the dust comes from. A grass verge throws
// up the earth under it, so a dark or green verge leans to earth; snow stays snow. Lightened,
// as dust in the air shows paler than the ground it rose from.
Color dustOf(const Scene& scene) {
  Engine* e = Engine::instance();
  std::string file = scene.file();
  file = file.substr(file.find_last_of('/') + 1);
  const std::string suffix = ".scene.json";
  if (!e || file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
    return kDefaultDust;
  Json j;
  if (!readJsonFile(e->config().assetsDir + "/tracks/" + file.substr(0, file.size() - suffix.size()) + ".track.json", j)
           .empty() ||
      !j.is_object() || !j.contains("palette") || !j["palette"].is_object())
    return kDefaultDust;
  Color verge;
  const auto& pal = j["palette"];
  if (!pal.contains("verge") || !pal["verge"].is_string()) return kDefaultDust;
  try {
    ReadContext ctx;
    FieldCodec<Color>::read(verge, pal["verge"], ctx);  // "#rrggbb", as the track files write it
  } catch (const FieldError&) {
    return kDefaultDust;
  }
  const float luma = 0.3f * verge.r + 0.59f * verge.g + 0.11f * verge.b;
  const float earth = luma > 0.75f ? 0.1f : 0.7f;
  auto mixed = [&](float c, float e) { return c + (e - c) * earth; };
  auto lift = [](float c) { return c + (1.0f - c) * 0.25f; };
  return {lift(mixed(verge.r, kDefaultDust.r)), lift(mixed(verge.g, kDefaultDust.g)), lift(mixed(verge.b, kDefaultDust.b)), 1};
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

Vector3 CarEffects::randomSpread() {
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
  if (!particlesOn && !skidsOn) {
    knocks_.clear();  // switched on again later, no knock from a velocity long gone
    return;
  }
  if (dt <= 0) return;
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
  emitPuffs(fx, trail.smokeDue, e.smoke, kSmoke, kSmokeColor, hit.point, bodyVelocity, dt);
  emitPuffs(fx, trail.dustDue, e.dust, kDust, dust_, hit.point, bodyVelocity, dt);
}

void CarEffects::emitPuffs(SceneEffects& fx, float& due, float amount, const PuffRecipe& r, const Color& color,
                           const Vector3& at, const Vector3& bodyVelocity, float dt) {
  due = amount > 0 ? due + amount * r.perSecond * dt : 0.0f;
  for (; due >= 1.0f; due -= 1.0f) {
    Particle p;
    p.position = at + Vector3(0, r.lift, 0) + randomSpread() * r.spread;
    p.velocity = bodyVelocity * r.carry + randomSpread() * r.scatter + Vector3(0, r.rise, 0);
    p.life = r.life + r.lifeSpread * random();
    p.size0 = r.size0;
    p.size1 = r.size1 + r.size1Gain * amount;
    p.gravity = r.gravity;
    p.drag = r.drag;
    const float k = r.shade + r.shadeSpread * random();
    p.color = Color(std::min(1.0f, color.r * k), std::min(1.0f, color.g * k), std::min(1.0f, color.b * k),
                    r.alpha + r.alphaGain * amount);
    fx.particles.emit(p);
  }
}

void CarEffects::sparks(SceneEffects& fx, const CarController& car, const Vector3& velocity, const Vector3& knock) {
  // The knock pushed the body along `knock`: what it hit is on the other side, at the body's
  // edge there, bumper high (a car's origin is on the ground between its wheels). A push
  // mostly upward is a landing: the sparks come from underneath.
  const Transform& t = car.gameObject().transform();
  const float strength = knock.magnitude();
  const Vector3 push = knock / strength;
  const Vector3 flat(push.x, 0, push.z);
  Vector3 from = t.position() + t.up() * 0.1f;
  Vector3 along(0, 0, 0);  // the surface that was hit, across the push
  if (flat.magnitude() > 0.5f) {
    const Vector3 toward = -flat.normalized();
    const Vector3 local = t.rotation().inverse() * toward;
    const float reach = 1.0f / std::max({std::fabs(local.x) / kBodyHalfWidth, std::fabs(local.z) / kBodyHalfLength, 1e-3f});
    from = t.position() + toward * reach + t.up() * 0.4f;
    along = Vector3::cross(Vector3::up(), toward);
  }
  const int count = std::clamp(static_cast<int>(strength * 8.0f), 12, 60);
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.look = Particle::Look::Streak;
    p.position = from + randomSpread() * 0.25f;
    // Sprayed along the surface both ways, bounced back off it and up, carried on with the car.
    p.velocity = velocity * (0.3f + 0.4f * random()) + along * ((random() * 2 - 1) * 7.0f) + push * (1.0f + 3.0f * random()) +
                 randomSpread() * 2.5f + Vector3(0, 2.5f + 3.5f * random(), 0);
    p.life = 0.3f + 0.2f * random();
    p.size0 = p.size1 = 0.09f;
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
