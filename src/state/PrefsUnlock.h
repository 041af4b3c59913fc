#pragma once
#include <array>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// The unlock gate of the track buttons: every frame it opens the tracks that the stored
// "UnlockedLevel" allows. It never locks: every menu load starts from the locked scene.
class PrefsUnlock : public Behaviour {
 public:
  // Lock overlays of the buttons of tracks 2 … 7.
  Ref<SceneObject> Lock2, Lock3, Lock4, Lock5, Lock6, Lock7;
  // The objects that carry the buttons of tracks 2 … 7.
  Ref<SceneObject> Lockbt2, Lockbt3, Lockbt4, Lockbt5, Lockbt6, Lockbt7;

  void onFirstFrame() override;
  void onFrame() override { CheckLevel(); }
  void CheckLevel();

 private:
  // Track k (2 … 7): lock off, then its button interactable.
  void openTrack(int k);
  std::array<const Ref<SceneObject>*, 6> locks() const { return {&Lock2, &Lock3, &Lock4, &Lock5, &Lock6, &Lock7}; }
  std::array<const Ref<SceneObject>*, 6> buttons() const {
    return {&Lockbt2, &Lockbt3, &Lockbt4, &Lockbt5, &Lockbt6, &Lockbt7};
  }
};

}  // namespace lapline
