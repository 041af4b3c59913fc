#pragma once
#include "platform/core/Color.h"
#include "platform/core/LayerTable.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

struct RenderTextureKind;
// A render texture by name: a camera that has one draws into it (the minimap) instead of the screen.
using RenderTextureRef = NamedAsset<RenderTextureKind>;

// A camera: what the renderer draws from this object's transform, looking along its +Z.
// Data only; the window draws it, headless nothing does.
class Camera : public Component {
 public:
  // Joins the scene's RenderRegistry / leaves it.
  void onEnable() override;
  void onDisable() override;

  float fieldOfView = 60.0f;  // vertical, degrees; used when not orthographic
  LayerMask cullingMask;      // layers drawn; every layer by default
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units, when orthographic
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // cameras draw in increasing depth; higher ones over lower ones
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  RenderTextureRef targetTexture;

  // The camera on the object tagged "MainCamera" that is active and enabled, else the first
  // active and enabled camera of the active scene; null when there is none.
  static Camera* main();
};

}  // namespace lapline
