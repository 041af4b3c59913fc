#include "menu/CarSelectionGarage.h"

#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

// Bodies off, park the old car, place the new one, its body on, store the number. Positions
// only; orientations stay.
void CarSelectionGarage::Nextcharacter() {
  const Ref<SceneObject>* cars[] = {&Car1, &Car2, &Car3, &Car4};
  const Ref<SceneObject>* bodies[] = {&Car1Renderer, &Car2Renderer, &Car3Renderer, &Car4Renderer};
  // The bodies switched off for each shown car, in this order.
  static const int kOff[4][3] = {{1, 3, 4}, {4, 1, 2}, {1, 2, 3}, {2, 3, 4}};
  if (CharacterInt < 1 || CharacterInt > 4) {
    Log::info("Koi masla Teher gaya hai");
    return;
  }
  int k = CharacterInt, next = k % 4 + 1;
  for (int b : kOff[k - 1]) (*bodies[b - 1])->setActive(false);
  (*cars[k - 1])->transform().setPosition(OffScreen);
  (*cars[next - 1])->transform().setPosition(CharacterPosition);
  (*bodies[next - 1])->setActive(true);
  CharacterInt = next;
}

LAPLINE_REGISTER_TYPE(CarSelectionGarage) {
  type.field("Car1", &CarSelectionGarage::Car1)
      .field("Car2", &CarSelectionGarage::Car2)
      .field("Car3", &CarSelectionGarage::Car3)
      .field("Car4", &CarSelectionGarage::Car4)
      .field("CharacterPosition", &CarSelectionGarage::CharacterPosition)
      .field("OffScreen", &CarSelectionGarage::OffScreen)
      .field("CharacterInt", &CarSelectionGarage::CharacterInt)
      .field("Car1Renderer", &CarSelectionGarage::Car1Renderer)
      .field("Car2Renderer", &CarSelectionGarage::Car2Renderer)
      .field("Car3Renderer", &CarSelectionGarage::Car3Renderer)
      .field("Car4Renderer", &CarSelectionGarage::Car4Renderer)
      .op("Nextcharacter", &CarSelectionGarage::Nextcharacter)
      .op("PreviousCharacter", &CarSelectionGarage::PreviousCharacter);
}

}  // namespace lapline
