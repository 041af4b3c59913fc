#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

struct MaterialKind;
struct MeshKind;
// A material by its name in the asset tables (the garage's 20 body colours are materials).
using MaterialRef = NamedAsset<MaterialKind>;
// A mesh by name: a built-in shape ("cube", "sphere", "cylinder", "plane", "quad", "shadowDisc")
// or a model.
using MeshRef = NamedAsset<MeshKind>;

// Draws a mesh at this object's transform with a material. `color` tints the material.
class MeshRenderer : public Component {
 public:
  // Joins the scene's RenderRegistry / leaves it.
  void onEnable() override;
  void onDisable() override;

  MeshRef mesh;
  MaterialRef material;
  Color color = Color::white();
  bool castShadows = true;
  // Metres: each part of the mesh is drawn only while the camera is this close to its bounds
  // (small scenery far off costs triangles and shows as a speck); 0 draws it at any distance.
  float drawDistance = 0.0f;
  // Metres: each part is drawn only while the camera is at least this far from its bounds (a
  // low-poly form that stands in where the full one's drawDistance ends).
  float drawFrom = 0.0f;
  // The scenery detail (RenderQuality::sceneryDetail, 0 to 1) it needs to be drawn at all:
  // 0 always, higher for what only adds life (crowds, small props).
  float detail = 0.0f;
};

}  // namespace lapline
