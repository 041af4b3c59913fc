/*
 * Reads node settings strictly: a non-object or an unknown key throws, while an empty object
 * leaves brakeing unchanged.
 */
#include "ai/NodeSetting.h"

namespace lapline {

void FieldCodec<NodeSetting>::read(NodeSetting& v, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) throw FieldError("expected an object like {\"brakeing\": true}, got " + jsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "brakeing") throw FieldError("unknown key '" + it.key() + "' (one of: brakeing)");
    try {
      FieldCodec<bool>::read(v.brakeing, *it, ctx);
    } catch (const FieldError& e) {
      // The key is put in front so the message names the failing setting.
      throw FieldError("brakeing: " + std::string(e.what()));
    }
  }
}

}  // namespace lapline
