#pragma once
#include <memory>
#include <vector>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/Ref.h"

namespace lapline {

// A car's list of camera view anchors, shared: the chase camera keeps the car's own list, not
// a copy, so a change to the car's anchors shows in the camera at once.
using ViewAnchorList = std::shared_ptr<std::vector<Ref<SceneObject>>>;

// How the chase camera looks at one car; handed to the scene's camera when the car is created.
struct CameraView {
  ViewAnchorList cameraSwitchView = std::make_shared<std::vector<Ref<SceneObject>>>();
  float distance = 5.0f;  // world units behind the pivot
  float height = 1.0f;    // world units of the pivot above the car's origin
  float angle = 20.0f;    // degrees of pitch added to the car's (positive looks down)

  // Anchors in the list, 0 when it is missing.
  size_t anchorCount() const { return cameraSwitchView ? cameraSwitchView->size() : 0; }
};

// A list of object paths; reading makes a new shared list.
template <>
struct FieldCodec<ViewAnchorList> {
  static void read(ViewAnchorList& v, const Json& j, ReadContext& ctx);
  static Json write(const ViewAnchorList& v);
};

// {"cameraSwitchView": [...], "distance": 5, "height": 1, "angle": 20}; missing keys keep
// their values.
template <>
struct FieldCodec<CameraView> {
  static void read(CameraView& v, const Json& j, ReadContext& ctx);
  static Json write(const CameraView& v);
};

}  // namespace lapline
