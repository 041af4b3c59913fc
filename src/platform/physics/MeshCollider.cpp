/*
 * Fills a mesh collider's vertices and triangles from a JSON file in the assets folder when the
 * component is created. onCreate checks the path and has readMeshFile parse into local vectors;
 * setMesh gets them only after a full read, so a failed load is logged and changes neither list.
 */
#include "platform/physics/MeshCollider.h"

#include <filesystem>

#include "platform/system/FileBytes.h"
#include "platform/system/AssetPath.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

namespace {

// Reads {"vertices": [[x,y,z],...], "triangles": [i,...]}; returns the error, empty on success.
std::string readMeshFile(const std::string& path, std::vector<Vector3>& verts, std::vector<int>& tris) {
  std::string why;
  const std::optional<std::string> text = FileBytes::read(path, FileBytes::kSceneBytes, &why);
  if (!text) return "cannot open " + path + " (" + why + ")";
  // With exceptions off, malformed text comes back as a discarded value, which the next line turns
  // into an error; this call stands outside the try.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return path + " is not a JSON object";
  if (!j.contains("vertices") || !j.contains("triangles")) return path + " needs \"vertices\" and \"triangles\"";
  try {
    ReadContext ctx;
    ctx.file = path;
    // A failure in the triangles can come after verts is filled, so the caller must discard both
    // vectors when an error returns.
    FieldCodec<std::vector<Vector3>>::read(verts, j["vertices"], ctx);
    FieldCodec<std::vector<int>>::read(tris, j["triangles"], ctx);
  } catch (const FieldError& e) {
    return path + ": " + e.what();
  }
  return {};
}

}  // namespace

void MeshCollider::setMesh(std::vector<Vector3> verts, std::vector<int> tris) {
  vertices = std::move(verts);
  triangles = std::move(tris);
  markShapeDirty();
}

void MeshCollider::onCreate() {
  // Without a file, the vertices and triangles already on the component stand.
  if (meshFile.empty()) return;
  if (!AssetPath::staysInside(meshFile)) {
    Log::error("MeshCollider on " + gameObject().path() + ": meshFile '" + meshFile +
               "' must be a path inside the assets folder; the mesh is left out");
    return;
  }
  std::string path = Engine::get().config().assetsDir + "/" + meshFile;
  std::vector<Vector3> v;
  std::vector<int> t;
  if (std::string err = readMeshFile(path, v, t); !err.empty()) {
    Log::error("MeshCollider on " + gameObject().path() + ": " + err);
    return;
  }
  setMesh(std::move(v), std::move(t));
}

LAPLINE_REGISTER_TYPE(MeshCollider) {
  type.base<Collider>()
      .field("vertices", &MeshCollider::vertices)
      .field("triangles", &MeshCollider::triangles)
      .field("meshFile", &MeshCollider::meshFile);
}

}  // namespace lapline
