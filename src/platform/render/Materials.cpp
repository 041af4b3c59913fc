/*
 * Fills a process-wide table of materials by name from JSON files and answers lookups in it. load
 * gathers the files in a fixed order and hands the text of each to loadText, which turns its
 * entries into Materials through readMaterial. The small readers throw on a value of the wrong
 * kind; loadText catches that per entry, so a bad material costs only itself and comes back as an
 * error string.
 */
#include "platform/render/Materials.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/system/FileBytes.h"
#include "platform/core/Log.h"

namespace lapline {
namespace {

using nlohmann::json;

float number(const json& j, const std::string& what) {
  if (!j.is_number()) throw std::runtime_error(what + " must be a number");
  double v = j.get<double>();
  if (!std::isfinite(v)) throw std::runtime_error(what + " must be a finite number");
  return static_cast<float>(v);
}

bool flag(const json& j, const std::string& what) {
  if (!j.is_boolean()) throw std::runtime_error(what + " must be true or false");
  return j.get<bool>();
}

// Both limits are inclusive, and equal limits shorten the message: 3 and 4 give "a list of 3 to 4
// numbers", 3 and 3 give "a list of 3 numbers".
std::vector<float> numbers(const json& j, const std::string& what, size_t minN, size_t maxN) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN)
    throw std::runtime_error(what + " must be a list of " + std::to_string(minN) +
                             (minN == maxN ? "" : " to " + std::to_string(maxN)) + " numbers");
  std::vector<float> out;
  for (const json& v : j) out.push_back(number(v, what));
  return out;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Material readMaterial(const json& j, const std::string& where) {
  if (!j.is_object()) throw std::runtime_error("must be an object");
  Material m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "baseColor") {
      auto c = numbers(v, "baseColor", 3, 4);
      // Clamped first, then converted: 0.5 in the file becomes about 0.214. Alpha is no colour, so
      // it skips the conversion, and a list of three gets alpha 1.
      m.baseColor = {srgbToLinear(clamp01(c[0])), srgbToLinear(clamp01(c[1])), srgbToLinear(clamp01(c[2])),
                     c.size() > 3 ? clamp01(c[3]) : 1.0f};
    } else if (k == "roughness") {
      m.roughness = std::clamp(number(v, k), 0.02f, 1.0f);
    } else if (k == "metallic") {
      m.metallic = clamp01(number(v, k));
    } else if (k == "emissive") {
      auto c = numbers(v, "emissive", 3, 3);
      // Taken as linear already, with no upper clamp, so a surface may glow brighter than 1.
      m.emissive = {std::max(0.0f, c[0]), std::max(0.0f, c[1]), std::max(0.0f, c[2])};
    } else if (k == "vertexColors") {
      m.vertexColors = flag(v, k);
    } else if (k == "doubleSided") {
      m.doubleSided = flag(v, k);
    } else if (k == "transparent") {
      m.transparent = flag(v, k);
    } else if (k == "clearcoat") {
      m.clearcoat = clamp01(number(v, k));
    } else if (k == "noise") {
      m.noise = clamp01(number(v, k));
    } else {
      Log::warning(where + ": unknown key '" + k + "' ignored");
    }
  }
  return m;
}

}  // namespace

float srgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

std::map<std::string, Material>& MaterialTable::table() {
  static std::map<std::string, Material> t;
  return t;
}

// The pointer stays good while the entry exists, since map nodes do not move; loading the same
// name again overwrites the material behind it, and clear() ends it.
const Material* MaterialTable::find(const std::string& name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : &it->second;
}

const Material& MaterialTable::missing() {
  static const Material m = [] {
    Material x;
    x.baseColor = {1.0f, 0.0f, 1.0f, 1.0f};
    x.emissive = {0.35f, 0.0f, 0.35f};
    x.roughness = 1.0f;
    return x;
  }();
  return m;
}

std::vector<std::string> MaterialTable::loadText(const std::string& text, const std::string& file) {
  std::vector<std::string> errors;
  // With exceptions turned off, a syntax error comes back as a discarded value.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return {file + ": not valid JSON"};
  if (!doc.is_object()) return {file + ": expected an object of materials by name"};
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    std::string where = file + ": material '" + it.key() + "'";
    try {
      // The right side runs before the table is indexed, so an entry that throws adds nothing and
      // leaves an earlier material of that name in place.
      table()[it.key()] = readMaterial(it.value(), where);
    } catch (const std::exception& e) {
      errors.push_back(where + ": " + e.what());
    }
  }
  return errors;
}

std::vector<std::string> MaterialTable::load(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::string main = assetsDir + "/config/materials.json";
  std::error_code ec;
  // A missing main table is skipped without an error; it goes first so the extra files can replace
  // its entries.
  if (fs::exists(main, ec)) files.push_back(main);
  std::vector<std::string> extra;
  for (const auto& e : fs::directory_iterator(assetsDir + "/config/materials", ec))
    if (e.path().extension() == ".json") extra.push_back(e.path().string());
  // Directory order is unspecified; sorting makes the winner among duplicate names the same on
  // every run.
  std::sort(extra.begin(), extra.end());
  files.insert(files.end(), extra.begin(), extra.end());

  std::vector<std::string> errors;
  for (const auto& f : files) {
    std::string why;
    const std::optional<std::string> text = FileBytes::read(f, FileBytes::kSceneBytes, &why);
    if (!text) {
      errors.push_back("cannot read the material table " + f + " (" + why + ")");
      continue;
    }
    auto e = loadText(*text, f);
    errors.insert(errors.end(), e.begin(), e.end());
  }
  return errors;
}

}  // namespace lapline
