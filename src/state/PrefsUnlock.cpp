/*
 * Turns the stored unlock level into opened track buttons, repeating the check every frame. A
 * missing key is first given a default, then CheckLevel opens each track up to the stored level.
 */
#include "state/PrefsUnlock.h"

#include "platform/core/GameError.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

namespace lapline {

void PrefsUnlock::onFirstFrame() {
  // Written only when the key is absent, so existing progress is kept.
  if (!Store::hasKey("UnlockedLevel")) Store::setDefaultInt("UnlockedLevel", 0);
}

// Six tests, each reading the key afresh; only exact values 2 … 7 open anything.
void PrefsUnlock::CheckLevel() {
  for (int level = 2; level <= 7; ++level) {
    if (Store::getInt("UnlockedLevel") != level) continue;
    // A stored 4 matches once and opens tracks 2, 3 and 4; 0, 1 or 8 match nothing.
    for (int k = 2; k <= level; ++k) openTrack(k);
    Store::flush();
  }
}

// Track k sits at index k - 2, so k outside 2 … 7 would read past the arrays.
void PrefsUnlock::openTrack(int k) {
  (*locks()[k - 2])->setActive(false);
  SceneObject* carrier = buttons()[k - 2]->get();
  auto* button = carrier->getComponent<Button>();
  if (!button) throw MissingReference("the object " + carrier->path() + " carries no button");
  button->interactable = true;
}

LAPLINE_REGISTER_TYPE(PrefsUnlock) {
  type.field("Lock2", &PrefsUnlock::Lock2)
      .field("Lock3", &PrefsUnlock::Lock3)
      .field("Lock4", &PrefsUnlock::Lock4)
      .field("Lock5", &PrefsUnlock::Lock5)
      .field("Lock6", &PrefsUnlock::Lock6)
      .field("Lock7", &PrefsUnlock::Lock7)
      .field("Lockbt2", &PrefsUnlock::Lockbt2)
      .field("Lockbt3", &PrefsUnlock::Lockbt3)
      .field("Lockbt4", &PrefsUnlock::Lockbt4)
      .field("Lockbt5", &PrefsUnlock::Lockbt5)
      .field("Lockbt6", &PrefsUnlock::Lockbt6)
      .field("Lockbt7", &PrefsUnlock::Lockbt7)
      .op("CheckLevel", &PrefsUnlock::CheckLevel);
}

}  // namespace lapline
