#include "camera/MiniMapCars.h"

#include <algorithm>
#include <cmath>

#include "ai/AIControl.h"
#include "platform/core/GameError.h"
#include "platform/render/Camera.h"
#include "platform/render/Materials.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehiclegame/DrivableCar.h"

namespace lapline {
namespace {

constexpr float kPi = 3.14159265f;

float linearToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

}  // namespace

MiniMapCars::MapPoint MiniMapCars::mapPoint(const Transform& camera, float halfSize, const Vector3& world) {
  const Vector3 d = world - camera.position();
  const float across = Vector3::dot(d, camera.right()), up = Vector3::dot(d, camera.up());
  const float span = 2 * std::max(halfSize, 0.01f);
  return {0.5f + across / span, 0.5f - up / span};
}

Color MiniMapCars::paintOf(const SceneObject& car) {
  // Every race car's body is the mesh at Body/Shell (the paint behaviours colour that one).
  const SceneObject* body = car.findChild("Body");
  const SceneObject* shell = body ? body->findChild("Shell") : nullptr;
  const MeshRenderer* r = shell ? shell->getComponent<MeshRenderer>() : nullptr;
  const Material* m = r ? MaterialTable::find(r->material.name) : nullptr;
  if (!m) return Color::white();
  return {linearToSrgb(m->baseColor.r * r->color.r), linearToSrgb(m->baseColor.g * r->color.g),
          linearToSrgb(m->baseColor.b * r->color.b), 1};
}

void MiniMapCars::findCars() {
  for (Dot& d : dots_)
    if (Image* i = d.image.get()) i->gameObject().destroy();
  dots_.clear();
  const DrivableCar* current = AIControl::CurrentVehicle.get();
  playerLookedFor_ = current;
  const SceneObject* player = current ? &current->gameObject() : nullptr;
  for (CarController* c : scene().findAll<CarController>(false)) {
    SceneObject& car = c->gameObject();
    Dot d;
    d.car = &car;
    d.player = player ? &car == player : car.compareTag("Player");
    // The player's dot is made last, so it is drawn over the others.
    SceneObject* o = scene().createObject(d.player ? "PlayerDot" : "CarDot", &gameObject());
    Image* img = o->addComponent<Image>();
    img->raycastTarget = false;
    img->sprite.name = d.player ? "mapPlayer" : "mapDot";
    d.image = img;
    dots_.push_back(d);
  }
  std::stable_partition(dots_.begin(), dots_.end(), [](const Dot& d) { return !d.player; });
  for (Dot& d : dots_)
    if (d.player) d.image->gameObject().setAsLastSibling();
  found_ = true;
}

void MiniMapCars::place(Dot& d, const Transform& cam, float halfSize) {
  SceneObject* car = d.car.get();
  Image& img = *d.image.get();
  SceneObject& dot = img.gameObject();
  dot.setActive(car && car->activeInHierarchy());
  if (!dot.activeSelf()) return;
  const Image* picture = gameObject().getComponent<Image>();
  const float w = picture ? picture->rect.w : 0, h = picture ? picture->rect.h : 0;
  const float size = d.player ? playerDotSize : dotSize;
  // Read each frame: the paint behaviours colour the bodies in their first frame, and the
  // material table is read when the renderer starts.
  img.color = paintOf(*car);
  MapPoint p = mapPoint(cam, halfSize, car->transform().position());
  // A car off the picture waits on its edge, its dot whole inside the picture.
  const float mx = w > 0 ? size / 2 / w : 0, my = h > 0 ? size / 2 / h : 0;
  p.x = std::clamp(p.x, mx, 1 - mx);
  p.y = std::clamp(p.y, my, 1 - my);
  img.rect = {p.x * w - size / 2, p.y * h - size / 2, size, size};
  // Clockwise from the picture's top toward where the car points.
  const Vector3 f = car->transform().forward();
  img.rotation = std::atan2(Vector3::dot(f, cam.right()), Vector3::dot(f, cam.up())) * 180 / kPi;
}

void MiniMapCars::onLateFrame() {
  SceneObject* camObject = miniMapCamera.get();
  const Camera* cam = camObject->getComponent<Camera>();
  if (!cam) throw MissingReference("MiniMapCars.miniMapCamera: " + camObject->path() + " has no Camera");
  bool lost = !found_;
  for (const Dot& d : dots_) lost = lost || !d.car.get() || !d.image.get();
  // The race manager makes the player's car in its first frame: look again once it exists.
  if (lost || AIControl::CurrentVehicle.get() != playerLookedFor_) findCars();
  for (Dot& d : dots_) place(d, camObject->transform(), cam->orthographicSize);
}

LAPLINE_REGISTER_TYPE(MiniMapCars) {
  type.field("miniMapCamera", &MiniMapCars::miniMapCamera)
      .field("dotSize", &MiniMapCars::dotSize)
      .field("playerDotSize", &MiniMapCars::playerDotSize);
}

}  // namespace lapline
