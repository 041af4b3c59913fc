#pragma once
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// On a race car's body: on its first frame, gives the body the colour stored in "CarColor"
// (0 when absent). The list must hold the garage's 20 colours in the garage's order.
class AppliedTexture : public Behaviour {
 public:
  std::vector<MaterialRef> CarColor;
  Ref<MeshRenderer> CarRenderer;

  void onFirstFrame() override;
};

}  // namespace lapline
