#pragma once
#include "platform/scene/Component.h"

namespace lapline {

// Puts "Lapline <version>" in the Text of its object (the settings' corner), so the version a
// player runs is on screen without a file or a command line.
class VersionLabel : public Component {
 public:
  void onCreate() override;
};

}  // namespace lapline
