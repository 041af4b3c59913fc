/*
 * Turns the showcase cars and their turntable, spreads one body's paint to the others and shows
 * the shown car's profile. The first frame puts the stored colour on the paint source only; the
 * per-frame loop copies it on. That loop also finds the shown car anew, and the text and bars are
 * filled from its result.
 */
#include "menu/GarageShowcase.h"

#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/vehiclegame/CarProfile.h"

namespace lapline {

namespace {
// Null when the car has no child named Body or that child has no mesh renderer; such a car still
// turns but is neither painted nor counted as shown.
MeshRenderer* bodyOf(SceneObject& car) {
  SceneObject* body = car.findChild("Body");
  return body ? body->getComponent<MeshRenderer>() : nullptr;
}
}  // namespace

void GarageShowcase::onFirstFrame() {
  const ChangeTexture* p = picker.tryGet();
  MeshRenderer* body = paintSource.tryGet();
  if (!p || !body || !Store::hasKey("CarColor")) return;
  // A colour the list does not hold keeps the scene's paint, as the picker itself does.
  const int stored = Store::getInt("CarColor");
  if (stored >= 0 && stored < static_cast<int>(p->CarColor.size())) body->material = p->CarColor[static_cast<size_t>(stored)];
}

void GarageShowcase::onFrame() {
  const Quaternion turn = Quaternion::angleAxis(spinSpeed * Time::realFrameTime(), Vector3::up());
  const MeshRenderer* source = paintSource.tryGet();
  shown_ = -1;
  for (size_t i = 0; i < cars.size(); ++i) {
    SceneObject* car = cars[i].tryGet();
    if (!car) continue;
    // The turn multiplies from the left, so it goes about the world's up axis even for a tilted
    // car. At 14 degrees a second, a frame of 0.05 s adds 0.7 degrees.
    car->transform().setRotation(turn * car->transform().rotation());
    MeshRenderer* body = bodyOf(*car);
    if (body && source && body != source) body->material = source->material;
    // The first car in list order whose body is on wins.
    if (shown_ < 0 && body && body->gameObject().activeSelf()) shown_ = static_cast<int>(i);
  }
  if (SceneObject* t = turntable.tryGet()) t->transform().setRotation(turn * t->transform().rotation());

  const CarProfile* profile = nullptr;
  // The index was set in the loop above from a reference that resolved, so it is used here without
  // a null test.
  if (shown_ >= 0) profile = cars[shown_].tryGet()->getComponent<CarProfile>();
  if (Text* t = character.tryGet()) t->text = profile ? profile->character : "";
  const std::pair<Ref<Image>*, float> bars[] = {{&speedBar, profile ? profile->speedBar : 0},
                                                {&accelerationBar, profile ? profile->accelerationBar : 0},
                                                {&gripBar, profile ? profile->gripBar : 0}};
  for (const auto& [ref, value] : bars)
    if (Image* img = ref->tryGet()) img->setFillAmount(value);
}

LAPLINE_REGISTER_TYPE(GarageShowcase) {
  type.field("cars", &GarageShowcase::cars)
      .field("turntable", &GarageShowcase::turntable)
      .field("paintSource", &GarageShowcase::paintSource)
      .field("picker", &GarageShowcase::picker)
      .field("character", &GarageShowcase::character)
      .field("speedBar", &GarageShowcase::speedBar)
      .field("accelerationBar", &GarageShowcase::accelerationBar)
      .field("gripBar", &GarageShowcase::gripBar)
      .field("spinSpeed", &GarageShowcase::spinSpeed);
}

}  // namespace lapline
