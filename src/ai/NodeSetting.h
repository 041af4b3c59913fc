#pragma once
#include "platform/scene/FieldCodec.h"

namespace lapline {

// Per-node settings of a node path, owned by the node's AINode.
struct NodeSetting {
  // A brake zone: while this is a car's current node, the node-path driver turns its throttle
  // into braking in turns above 70 km/h and raises the race HUD's brake warning.
  bool brakeing = false;
};

// {"brakeing": true}
template <>
struct FieldCodec<NodeSetting> {
  static void read(NodeSetting& v, const Json& j, ReadContext& ctx);
  static Json write(const NodeSetting& v) { return Json{{"brakeing", v.brakeing}}; }
};

}  // namespace lapline
