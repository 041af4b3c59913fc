#pragma once
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// The garage's colour picker: shows colour `textureNum` on the garage car and stores it in
// "CarColor" at once.
class ChangeTexture : public Behaviour {
 public:
  static inline Handle<ChangeTexture> instance;  // set on its first frame; nothing reads it
  static constexpr int kLastColor = 19;          // the step bound, whatever the list's length

  std::vector<MaterialRef> CarColor;  // the 20 body colours, index 0 … 19
  Ref<MeshRenderer> CarRenderer;      // the garage car's body
  Ref<SceneObject> garagepenal;
  Ref<SceneObject> MainmenuPanel;
  Ref<SceneObject> AdNotPanel;  // a notice of the garage, closed by VP()
  int textureNum = 0;

  void onFirstFrame() override;
  void onFrame() override;

  void Next();
  void Previous();
  void ChangeColor();
  void VP();
  void BackTogarage();

 private:
  bool inList(int i) const { return i >= 0 && i < static_cast<int>(CarColor.size()); }
};

}  // namespace lapline
