#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace lapline {

// A surface as the renderer shades it. Colours are linear here: the table's sRGB base
// colours are converted once when the table is read.
struct Material {
  Color baseColor{0.8f, 0.8f, 0.8f, 1.0f};  // linear
  float roughness = 0.5f;
  float metallic = 0.0f;
  Vector3 emissive{0, 0, 0};  // linear, may exceed 1
  bool vertexColors = false;  // the mesh's vertex colours multiply the base colour
  bool doubleSided = false;
  bool transparent = false;
  float clearcoat = 0.0f;  // 0..1: a second, tight highlight (car paint)
  float noise = 0.0f;      // 0..1: world-space colour noise (grass, asphalt)
};

// The material table: assets/config/materials.json plus every assets/config/materials/*.json
// (same format, read in name order; a later entry of the same name replaces the earlier one).
// Process-wide; read by the renderer when it starts.
class MaterialTable {
 public:
  // Reads the table under `assetsDir`. Returns the errors (a file that cannot be read or a
  // field of the wrong kind); the entries that could be read are kept. Unknown keys are
  // warnings in the log.
  static std::vector<std::string> load(const std::string& assetsDir);
  // Reads one file's text into the table (tests); `file` names it in messages.
  static std::vector<std::string> loadText(const std::string& text, const std::string& file);
  // The material of that name, or null.
  static const Material* find(const std::string& name);
  static size_t size() { return table().size(); }
  static void clear() { table().clear(); }

  // The fallback drawn for a name nowhere in the table: flat magenta.
  static const Material& missing();

 private:
  static std::map<std::string, Material>& table();
};

// sRGB-encoded 0..1 to linear.
float srgbToLinear(float c);

}  // namespace lapline
