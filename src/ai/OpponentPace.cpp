/*
 * Looks up one factor from the stored difficulty and the scene's build index, then multiplies
 * three planning limits of the AICarController beside it, once.
 */
#include "ai/OpponentPace.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/AICarController.h"
#include "state/Difficulty.h"

namespace lapline {

void OpponentPace::onFirstFrame() {
  auto* driver = gameObject().getComponent<AICarController>();
  if (!driver) {
    Log::warning("OpponentPace on " + gameObject().path() + ": no AICarController to set the pace of");
    return;
  }
  const float pace = DifficultyCurve::pace(DifficultyCurve::stored(), scene().buildIndex());
  appliedPace = pace;
  if (pace == 1.0f) return;  // the tracks' own strength, to the bit
  driver->maxSpeed *= pace;
  driver->minCornerSpeed *= pace;
  // A pace of 0.9 leaves 0.81 of the grip; its square root, the cornering speed, is 0.9 again.
  driver->cornerGrip *= pace * pace;
}

LAPLINE_REGISTER_TYPE(OpponentPace) { type.field("appliedPace", &OpponentPace::appliedPace); }

}  // namespace lapline
