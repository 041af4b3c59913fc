#include "race/OpponentPaint.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"

namespace lapline {

void OpponentPaint::onFirstFrame() {
  // This car's place among the scene's opponents (inactive ones count, so a car switched on
  // later keeps the colour its place gives it).
  int place = 0;
  for (OpponentPaint* p : gameObject().scene()->findAll<OpponentPaint>(false)) {
    if (p == this) break;
    if (p->gameObject().compareTag(gameObject().tag())) ++place;
  }
  const int player = Store::hasKey("CarColor") ? Store::getInt("CarColor") : 0;
  std::vector<int> usable;
  for (int i : order)
    if (i >= 0 && i < static_cast<int>(CarColor.size()) && i != player) usable.push_back(i);
  if (usable.empty()) {
    Log::warning("OpponentPaint on " + gameObject().path() + ": no colour of its order is in the colour list");
    return;
  }
  if (MeshRenderer* body = CarRenderer.tryGet()) body->material = CarColor[static_cast<size_t>(usable[place % usable.size()])];
}

LAPLINE_REGISTER_TYPE(OpponentPaint) {
  type.field("CarColor", &OpponentPaint::CarColor).field("order", &OpponentPaint::order).field("CarRenderer", &OpponentPaint::CarRenderer);
}

}  // namespace lapline
