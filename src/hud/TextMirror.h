#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

class Text;

// Shows the text of another label: the failed panel repeats the final time and penalty that
// the race writes into the complete panel's labels, so a race lost on its last lap shows them.
class TextMirror : public Behaviour {
 public:
  Ref<Text> source;  // the label to repeat; this object's own Text shows it

  void onLateFrame() override;
};

}  // namespace lapline
