/*
 * Steps an index through the garage's colours; a step that lands inside the list paints the car
 * and writes the store together, with no separate confirmation. The first frame takes the index
 * back from the store, so stepping goes on from the last colour stored. Next and Previous move the
 * index first and leave the range check to ChangeColor.
 */
#include "menu/ChangeTexture.h"

#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"

namespace lapline {

void ChangeTexture::onFirstFrame() {
  instance.set(this);
  Log::info("Total Cars : " + std::to_string(CarColor.size()));
  // With nothing stored, the body keeps its material, textureNum its present value, and no key is
  // written.
  if (!Store::hasKey("CarColor")) return;
  textureNum = Store::getInt("CarColor");
  // A colour from a longer list than this one: the body keeps its material.
  if (inList(textureNum)) CarRenderer->material = CarColor[static_cast<size_t>(textureNum)];
  else Log::warning("ChangeTexture: stored CarColor " + std::to_string(textureNum) + " is not in the colour list");
}

void ChangeTexture::onFrame() { Log::info("Current Index : " + std::to_string(Store::getInt("CarColor"))); }

void ChangeTexture::Next() {
  // Wraps at kLastColor and not at the list's end: 18 gives 19, and 19 gives 0.
  textureNum = textureNum < kLastColor ? textureNum + 1 : 0;
  ChangeColor();
}

void ChangeTexture::Previous() {
  // The reverse wrap: 1 gives 0, and 0 gives 19.
  textureNum = textureNum > 0 ? textureNum - 1 : kLastColor;
  ChangeColor();
}

// Outside the list nothing is shown and the key is not written; textureNum has moved anyway.
void ChangeTexture::ChangeColor() {
  if (!inList(textureNum)) return;
  CarRenderer->material = CarColor[static_cast<size_t>(textureNum)];
  Store::setInt("CarColor", textureNum);
}

void ChangeTexture::VP() { AdNotPanel->setActive(false); }

void ChangeTexture::BackTogarage() {
  garagepenal->setActive(false);
  MainmenuPanel->setActive(true);
}

LAPLINE_REGISTER_TYPE(ChangeTexture) {
  type.field("CarColor", &ChangeTexture::CarColor)
      .field("CarRenderer", &ChangeTexture::CarRenderer)
      .field("garagepenal", &ChangeTexture::garagepenal)
      .field("MainmenuPanel", &ChangeTexture::MainmenuPanel)
      .field("AdNotPanel", &ChangeTexture::AdNotPanel)
      .field("textureNum", &ChangeTexture::textureNum)
      .op("Next", &ChangeTexture::Next)
      .op("Previous", &ChangeTexture::Previous)
      .op("ChangeColor", &ChangeTexture::ChangeColor)
      .op("VP", &ChangeTexture::VP)
      .op("BackTogarage", &ChangeTexture::BackTogarage)
      .value("instance", &ChangeTexture::instance);
}

}  // namespace lapline
