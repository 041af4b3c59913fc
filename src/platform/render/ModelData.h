#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace lapline {

// A model as the CPU holds it after reading a glTF file: what the renderer uploads.
struct ModelMaterial {
  std::string name;              // the glTF material's name ("paint" is the car body slot)
  Color baseColor{1, 1, 1, 1};   // LINEAR, as glTF's baseColorFactor stores it
  float roughness = 0.5f, metallic = 0.0f;
  Vector3 emissive{0, 0, 0};     // linear; may exceed 1 (KHR_materials_emissive_strength)
  bool doubleSided = false;
  bool transparent = false;      // alphaMode BLEND
};

struct ModelMesh {
  std::string name;                          // the glTF node's name, else its mesh's name
  std::vector<Vector3> positions, normals;   // model space (node transforms already applied)
  std::vector<Color> colors;                 // empty, or one per vertex, linear 0–1
  std::vector<float> uvs;                    // empty, or two per vertex
  std::vector<uint32_t> indices;             // triangle list, counter-clockwise front faces
  int material = -1;                         // index into ModelData::materials; -1 default
  Vector3 boundsMin, boundsMax;              // model space
};

struct ModelData {
  std::string file;
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  Vector3 boundsMin, boundsMax;

  // The first mesh of that name, else null.
  const ModelMesh* mesh(const std::string& meshName) const {
    for (const auto& m : meshes)
      if (m.name == meshName) return &m;
    return nullptr;
  }
};

}  // namespace lapline
