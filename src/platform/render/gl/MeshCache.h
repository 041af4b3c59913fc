#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/render/ModelData.h"
#include "platform/render/gl/GlObjects.h"

namespace lapline::gl {

// A vertex as meshes are built on the processor: position, normal, linear RGBA.
struct Vertex {
  float px, py, pz, nx, ny, nz, r, g, b, a;
};

struct CpuMesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

// A mesh in GL buffers, ready to draw: attribute 0 the position, 1 the normal, 2 the colour.
struct GpuMesh {
  GlVertexArray vao;
  GlBuffer vbo, ebo;
  GLsizei count = 0;                   // indices
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the vertices allow
  Vector3 bmin, bmax;                  // the mesh's own bounds
  bool cwFront = true;  // faces whose numeric cross product is the outward normal
  bool model = false;   // a part of a model (the only meshes detailed enough to stand in for)
  int triangles() const { return count / 3; }
};

// Packs and uploads a mesh; an empty one gives a mesh with no vertex array.
GpuMesh upload(const CpuMesh& m);

// The meshes the scene's MeshRenderers name, in GL buffers: the built-in shapes (made at
// start-up) and the models, read from their files when first named and kept by name while the
// scenes draw them. The files' CPU copies are not kept.
class MeshCache {
 public:
  struct Part {
    GpuMesh mesh;
    int material = -1;  // index into the model's materials, -1 for none
  };
  struct Model {
    std::vector<ModelMaterial> materials;
    std::vector<Part> parts;
    bool hasPaintSlot = false;  // a material named "paint", which the MeshRenderer's material replaces
    uint64_t lastFrame = 0;     // the frame it was last gathered in
  };
  // What a mesh name stands for, resolved once per name: a built-in, a model, or neither.
  struct Entry {
    const GpuMesh* builtin = nullptr;
    Model* model = nullptr;  // null also for a model whose file could not be read (draws nothing)
    bool missing = false;    // neither: drawn as the cube in the missing material
  };

  // Uploads the built-in shapes ("cube", "sphere", "cylinder", "plane", "quad", "shadowDisc").
  void init();
  const Entry& resolve(const std::string& name);
  // The unit cube (centred, 1 a side): the stand-in for a missing mesh and for a detailed
  // mesh's bounds.
  const GpuMesh* cube() const { return cube_; }

  // Drops the models not gathered in `frame` (a new scene's first); true when any went, so
  // that nothing still names their meshes.
  bool releaseModelsNotIn(uint64_t frame);
  int modelCount() const;

 private:
  Model* loadModel(const std::string& name);

  std::map<std::string, GpuMesh> builtins_;
  const GpuMesh* cube_ = nullptr;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, std::unique_ptr<Model>> models_;  // null: the file could not be read
};

}  // namespace lapline::gl
