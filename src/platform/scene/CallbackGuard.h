#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

// The failure rule's boundary: runs one callback or handler; an exception it throws is logged
// as an error naming the behaviour's type, its object's path and the operation, and the caller
// goes on with the next callback. Returns false when the callback threw.
template <class F>
bool guardedCall(const Component& c, std::string_view what, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Log::error(std::string(c.typeName()) + " on " + c.gameObject().path() + ", " + std::string(what) + ": " + e.what());
  } catch (...) {
    Log::error(std::string(c.typeName()) + " on " + c.gameObject().path() + ", " + std::string(what) + ": unknown failure");
  }
  return false;
}

}  // namespace lapline
