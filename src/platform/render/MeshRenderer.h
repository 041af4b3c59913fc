#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

struct MaterialKind;
struct MeshKind;
// A material by its name in the asset tables (the garage's 20 body colours are materials).
using MaterialRef = NamedAsset<MaterialKind>;
// A mesh by name: a built-in shape ("cube", "sphere", "cylinder", "plane", "quad") or a model.
using MeshRef = NamedAsset<MeshKind>;

// Draws a mesh at this object's transform with a material. `color` tints the material.
class MeshRenderer : public Component {
 public:
  MeshRef mesh;
  MaterialRef material;
  Color color = Color::white();
  bool castShadows = true;
};

}  // namespace lapline
