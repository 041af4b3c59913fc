#pragma once
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// On an opponent's car: on its first frame, gives the body a colour of its own, so the player
// tells the cars apart at a glance. The opponents of a scene (the cars tagged like this one)
// take the colours of `order` one after the other in scene order, skipping the colour the
// player chose ("CarColor").
class OpponentPaint : public Behaviour {
 public:
  std::vector<MaterialRef> CarColor;  // the 20 body colours, as the garage's list
  std::vector<int> order;             // indices into CarColor, in the order opponents take them
  Ref<MeshRenderer> CarRenderer;      // the body

  void onFirstFrame() override;
};

}  // namespace lapline
