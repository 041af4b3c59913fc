/*
 * Replays the track's stored best lap with a car that is only posed, never driven. The first frame
 * loads the lap and creates the car inactive; each later frame picks the pose by counting physics
 * steps since the player's current lap began, or hides the car. Without a usable lap or a template
 * there is no car, and onFrame just hides.
 */
#include "race/GhostCar.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/ui/Toggle.h"
#include "race/RaceStandings.h"

namespace lapline {

bool GhostCar::wanted() { return !Store::hasKey("GhostCar") || Store::getInt("GhostCar") != 0; }

void GhostCar::onFirstFrame() {
  // Set before the early returns, so the switch shows the stored setting even on a track with no
  // ghost.
  if (Toggle* t = toggle.tryGet()) t->isOn = wanted();
  const std::string file = GhostLap::fileFor(scene().buildIndex());
  std::error_code ec;
  // No file simply means no ghost, without a warning; the error code keeps exists() from throwing.
  if (scene().buildIndex() < 1 || !std::filesystem::exists(file, ec)) return;
  if (std::string err = lap_.load(file); !err.empty()) {
    Log::warning("Ghost car: " + err + "; racing without a ghost");
    return;
  }
  // The track number inside the file must match too, not just the file's name.
  haveLap_ = lap_.track == scene().buildIndex() && lap_.steps() > 0;
  const TemplateRef& ghost = look();
  if (!haveLap_ || !ghost.isSet()) return;
  if (SceneObject* o = Engine::get().instantiate(ghost, lap_.poses[0].position, lap_.poses[0].rotation)) {
    car_ = Handle<SceneObject>(o);
    o->setActive(false);
  }
}

const TemplateRef& GhostCar::look() const {
  const int car = Store::hasKey("CurrentVehicle") ? Store::getInt("CurrentVehicle") : 0;
  if (car >= 0 && car < static_cast<int>(carGhosts.size()) && carGhosts[static_cast<size_t>(car)].isSet())
    return carGhosts[static_cast<size_t>(car)];
  return ghostTemplate;
}

void GhostCar::hide() {
  if (SceneObject* o = car_.get(); o && o->activeSelf()) o->setActive(false);
}

// Placed after the frame's physics steps, at the pose the best lap had as many steps into it.
void GhostCar::onFrame() {
  SceneObject* o = car_.get();
  RaceStandings* s = RaceStandings::instance.get();
  if (!o || !haveLap_ || !wanted() || !s || !s->started() || s->ended()) return hide();
  // Steps, not seconds, index the poses: at race step 1250, in a lap begun at step 1000, the ghost
  // takes poses[250].
  const int into = s->raceSteps() - s->currentLapStartStep();
  if (into < 0 || into > lap_.steps()) return hide();
  const GhostLap::Pose& p = lap_.poses[into];
  o->transform().setPosition(p.position);
  o->transform().setRotation(p.rotation);
  // Activated after the pose is set, so it doesn't reappear where it was last hidden.
  if (!o->activeSelf()) o->setActive(true);
}

void GhostCar::SetGhost(bool on) {
  Store::setInt("GhostCar", on ? 1 : 0);
  if (!on) hide();
}

LAPLINE_REGISTER_TYPE(GhostCar) {
  type.field("ghostTemplate", &GhostCar::ghostTemplate)
      .field("carGhosts", &GhostCar::carGhosts)
      .field("toggle", &GhostCar::toggle)
      .op("SetGhost", &GhostCar::SetGhost);
}

}  // namespace lapline
