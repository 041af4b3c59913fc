/*
 * Writes the version into the first Text on its object once, at creation, replacing the text the
 * scene gave it; without a Text it only logs an error.
 */
#include "platform/ui/VersionLabel.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/system/GameVersion.h"
#include "platform/ui/Text.h"

namespace lapline {

void VersionLabel::onCreate() {
  Text* label = gameObject().getComponent<Text>();
  if (!label) {
    Log::error("VersionLabel on " + gameObject().path() + ": the object has no Text to show the version in");
    return;
  }
  label->text = "Lapline " + GameVersion::text();
}

LAPLINE_REGISTER_TYPE(VersionLabel) {}

}  // namespace lapline
