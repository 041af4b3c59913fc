#pragma once
#include <memory>
#include <string>

#include "platform/render/ModelData.h"

namespace lapline {

// Reads glTF 2.0 models (.glb or .gltf) from assets/models and keeps them for the run.
class ModelLibrary {
 public:
  // `name` relative to assets/models ("cars/hatchback_body.glb"); loaded once and cached.
  // Unreadable, damaged or not glTF: null, and one error naming the file (logged once).
  static const ModelData* get(const std::string& name);
  // The same model, not kept: for a caller that keeps what it needs of it (the renderer
  // uploads it and lets the CPU copy go). A failure is logged once per name, as get() does.
  static std::unique_ptr<ModelData> read(const std::string& name);
  static void clear();  // tests

  // Reads one file at `path` (no cache, no log). Null with the reason in `error` when the file
  // cannot be used.
  static std::unique_ptr<ModelData> loadFile(const std::string& path, std::string& error);
};

}  // namespace lapline
