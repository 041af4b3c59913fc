#pragma once
#include <string>

#include "platform/scene/Behaviour.h"

namespace lapline {

// Opens the link its control gives (a store page, a web page) with the system's handler.
// Only http and https links are opened; anything else is refused with a warning.
class OpenURL : public Behaviour {
 public:
  void OpenTab(const std::string& URL);
};

}  // namespace lapline
