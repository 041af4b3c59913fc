#pragma once
#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

// A widget's handler as the scene wires it: an operation of the first component of `type` on
// `target`, with either a fixed argument or the widget's own value (a slider's value, a
// toggle's state, a field's text).
//   {"target": "/Canvas/Menu", "type": "LoadingScene", "op": "Loadlevel", "arg": 3}
//   {"target": "/Canvas/Menu", "type": "GameplayGUI", "op": "ChangeVolume", "useValue": true}
struct Binding {
  Ref<SceneObject> target;
  std::string type;
  std::string op;
  Json arg;  // null: no fixed argument
  bool useValue = false;

  // Runs the handler. Throws (GameError, FieldError) when the target, type or operation is
  // missing or the argument does not fit; the widget calls it under the failure rule.
  void invoke(const OpArg& widgetValue = {}) const;
};

template <>
struct FieldCodec<Binding> {
  static void read(Binding& v, const Json& j, ReadContext& ctx);
  static Json write(const Binding& v);
};

}  // namespace lapline
