/*
 * Reads and writes a car's camera settings as JSON. The camera codec hands its anchor list to the
 * list codec, and both lean on the codec for object references.
 */
#include "platform/vehiclegame/CameraView.h"

namespace lapline {

void FieldCodec<ViewAnchorList>::read(ViewAnchorList& v, const Json& j, ReadContext& ctx) {
  auto list = std::make_shared<std::vector<Ref<SceneObject>>>();
  FieldCodec<std::vector<Ref<SceneObject>>>::read(*list, j, ctx);
  // The pointer moves to a new list, so whoever holds the earlier one keeps the earlier anchors.
  // If reading throws, v is untouched.
  v = std::move(list);
}

Json FieldCodec<ViewAnchorList>::write(const ViewAnchorList& v) {
  // A missing list is written as [], so it reads back as an empty list, not as null.
  if (!v) return Json::array();
  return FieldCodec<std::vector<Ref<SceneObject>>>::write(*v);
}

void FieldCodec<CameraView>::read(CameraView& v, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) throw FieldError("expected an object with cameraSwitchView, distance, height, angle, got " + jsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    try {
      if (key == "cameraSwitchView") FieldCodec<ViewAnchorList>::read(v.cameraSwitchView, *it, ctx);
      else if (key == "distance") FieldCodec<float>::read(v.distance, *it, ctx);
      else if (key == "height") FieldCodec<float>::read(v.height, *it, ctx);
      else if (key == "angle") FieldCodec<float>::read(v.angle, *it, ctx);
      else throw FieldError("unknown key (one of: cameraSwitchView, distance, height, angle)");
    } catch (const FieldError& e) {
      // Puts the key in front, so a bad distance reports "distance: ...". Keys read before it keep
      // their new values.
      throw FieldError(key + ": " + e.what());
    }
  }
}

Json FieldCodec<CameraView>::write(const CameraView& v) {
  return Json{{"cameraSwitchView", FieldCodec<ViewAnchorList>::write(v.cameraSwitchView)},
              {"distance", v.distance},
              {"height", v.height},
              {"angle", v.angle}};
}

}  // namespace lapline
