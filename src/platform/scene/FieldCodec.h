#pragma once
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/KeyCode.h"
#include "platform/core/LayerTable.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Ref.h"

namespace lapline {

using Json = nlohmann::json;

class RefBase;
class SceneObject;

// A value in a file that does not fit its field. The reader adds the file, object and field.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a value is being read from, so errors and warnings can name it, and where the
// references it holds are collected for the reader's second pass.
struct ReadContext {
  std::string file;
  std::string objectPath;
  std::string field;
  SceneObject* templateRoot = nullptr;  // base of relative paths; null: relative to the scene root
  // Every reference read, with the path of the object that holds it (for the second pass).
  std::vector<std::pair<RefBase*, std::string>>* refs = nullptr;
  std::function<bool(const std::string&)> templateExists;
};

// Reads and writes one field type. Specialise for new types; write() gives the JSON form that
// scenarios compare and print.
template <class V, class Enable = void>
struct FieldCodec;

std::string jsonTypeName(const Json& j);

// Data files nest lists and objects at most this deep; a deeper file is refused when read (the
// code that walks values recurses, and a hostile file must not exhaust the stack).
constexpr size_t kMaxJsonDepth = 512;
// How deeply `j` nests lists and objects (a scalar is 0), counted without recursion; stops
// counting once past `limit`.
size_t jsonDepth(const Json& j, size_t limit = kMaxJsonDepth);
// Empty when `j` nests within kMaxJsonDepth, else the error for a message after the file name.
std::string jsonDepthError(const Json& j);
// A data file of JSON (a catalog, a table) read whole into `out`, held to kMaxJsonDepth. Empty
// on success, else the error for a message after the file name ("cannot be read (a named pipe,
// not a regular file)", "not valid
// JSON: …", "lists and objects nest more than …"); `out` is then null.
std::string readJsonFile(const std::string& path, Json& out);
// A value or a text as error messages quote it: at most about `maxChars` characters, cut with
// "…", whatever the size or depth of the value.
std::string jsonQuote(const Json& j, size_t maxChars = 60);
std::string textQuote(const std::string& s, size_t maxChars = 60);

// A JSON number as an int or a float, or false when it is not one or does not fit: a whole
// number beyond the int range, or a number beyond the float range, would otherwise wrap or
// turn infinite on its way into a field.
bool jsonToInt(const Json& j, int& out);
bool jsonToFloat(const Json& j, float& out);

template <>
struct FieldCodec<int> {
  static void read(int& v, const Json& j, ReadContext&) {
    if (!jsonToInt(j, v))
      throw FieldError(std::string(j.is_number() ? "expected a whole number within the int range" : "expected a whole number") +
                       ", got " + jsonTypeName(j));
  }
  static Json write(int v) { return v; }
};
template <>
struct FieldCodec<float> {
  static void read(float& v, const Json& j, ReadContext&) {
    if (!jsonToFloat(j, v))
      throw FieldError(std::string(j.is_number() ? "expected a number within the float range" : "expected a number") +
                       ", got " + jsonTypeName(j));
  }
  static Json write(float v) { return v; }
};
template <>
struct FieldCodec<bool> {
  static void read(bool& v, const Json& j, ReadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + jsonTypeName(j));
    v = j.get<bool>();
  }
  static Json write(bool v) { return v; }
};
template <>
struct FieldCodec<std::string> {
  static void read(std::string& v, const Json& j, ReadContext&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + jsonTypeName(j));
    v = j.get<std::string>();
  }
  static Json write(const std::string& v) { return v; }
};
// [x, y, z]
template <>
struct FieldCodec<Vector3> {
  static void read(Vector3& v, const Json& j, ReadContext&);
  static Json write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
// Euler degrees [x, y, z], applied roll, pitch, yaw.
template <>
struct FieldCodec<Quaternion> {
  static void read(Quaternion& v, const Json& j, ReadContext& ctx);
  static Json write(const Quaternion& v);
};
// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static void read(Color& v, const Json& j, ReadContext&);
  static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
// A bit number, a list of layer names, "Everything" or "Nothing".
template <>
struct FieldCodec<LayerMask> {
  static void read(LayerMask& v, const Json& j, ReadContext&);
  static Json write(const LayerMask& v) { return v.bits; }
};
template <>
struct FieldCodec<KeyCode> {
  static void read(KeyCode& v, const Json& j, ReadContext&);
  static Json write(KeyCode v) { return keyCodeName(v); }
};

// Names of an enum's values, for files: specialise with LAPLINE_ENUM_NAMES beside the enum.
template <class E>
struct EnumNames;

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && !std::is_same_v<E, KeyCode>>> {
  static void read(E& v, const Json& j, ReadContext&) {
    if (j.is_string()) {
      for (auto& [n, e] : EnumNames<E>::list())
        if (j.get<std::string>() == n) { v = e; return; }
      std::string all;
      for (auto& [n, e] : EnumNames<E>::list()) all += (all.empty() ? "" : ", ") + std::string(n);
      throw FieldError("unknown value '" + j.get<std::string>() + "' (one of: " + all + ")");
    }
    if (j.is_number_integer()) { v = static_cast<E>(j.get<int>()); return; }
    throw FieldError("expected a name, got " + jsonTypeName(j));
  }
  static Json write(E v) {
    for (auto& [n, e] : EnumNames<E>::list())
      if (e == v) return std::string(n);
    return static_cast<int>(v);
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static void read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, got " + jsonTypeName(j));
    std::vector<V> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<V>::read(out[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json write(const std::vector<V>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldCodec<V>::write(e));
    return a;
  }
};

// A path of names (see Ref), or null for none.
void readRefPath(RefBase& r, const Json& j, ReadContext& ctx);
Json writeRef(const RefBase& r, SceneObject* resolved);

template <class T>
struct FieldCodec<Ref<T>> {
  static void read(Ref<T>& v, const Json& j, ReadContext& ctx) { readRefPath(v, j, ctx); }
  static Json write(const Ref<T>& v) {
    T* t = v.tryGet();
    SceneObject* o = nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) o = t;
    else o = t ? &t->gameObject() : nullptr;
    return writeRef(v, o);
  }
};

// A process-wide handle to a behaviour or object (`GameplayGUI.instance`): written as the
// path of the object it points to, or null once that object is gone. Read from a path in the
// active scene (scripts), or null to clear it.
SceneObject* findInActiveScene(const std::string& path);
template <class T>
struct FieldCodec<Handle<T>> {
  static void read(Handle<T>& v, const Json& j, ReadContext&) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) throw FieldError("expected a path of names or null, got " + jsonTypeName(j));
    SceneObject* o = findInActiveScene(j.get<std::string>());
    if (!o) throw FieldError("no object " + j.get<std::string>());
    if constexpr (std::is_same_v<T, SceneObject>) v.set(o);
    else {
      T* c = o->getComponent<T>();
      if (!c) throw FieldError("the object " + j.get<std::string>() + " has no such component");
      v.set(c);
    }
  }
  static Json write(const Handle<T>& v) {
    T* t = v.get();
    if (!t) return Json();
    if constexpr (std::is_same_v<T, SceneObject>) return t->path();
    else return t->gameObject().path();
  }
};

// A template by name, e.g. "cars/SportsCar" for assets/templates/cars/SportsCar.template.json.
struct TemplateRef {
  std::string name;
  bool isSet() const { return !name.empty(); }
  bool operator==(const TemplateRef& o) const { return name == o.name; }
};
template <>
struct FieldCodec<TemplateRef> {
  static void read(TemplateRef& v, const Json& j, ReadContext& ctx);
  static Json write(const TemplateRef& v) { return v.name.empty() ? Json() : Json(v.name); }
};

// A named asset (sprite, material, audio clip) by its name in the asset tables. `Kind` only
// keeps the kinds apart in C++.
template <class Kind>
struct NamedAsset {
  std::string name;
  bool isSet() const { return !name.empty(); }
  bool operator==(const NamedAsset& o) const { return name == o.name; }
};
template <class Kind>
struct FieldCodec<NamedAsset<Kind>> {
  static void read(NamedAsset<Kind>& v, const Json& j, ReadContext&) {
    if (j.is_null()) { v.name.clear(); return; }
    if (!j.is_string()) throw FieldError("expected an asset name, got " + jsonTypeName(j));
    v.name = j.get<std::string>();
  }
  static Json write(const NamedAsset<Kind>& v) { return v.name.empty() ? Json() : Json(v.name); }
};

}  // namespace lapline

// Beside an enum: LAPLINE_ENUM_NAMES(ControlMode, {"Simple", ControlMode::Simple}, {"Mobile", ControlMode::Mobile})
#define LAPLINE_ENUM_NAMES(E, ...)                                                  \
  template <>                                                                       \
  struct lapline::EnumNames<E> {                                                    \
    static const std::vector<std::pair<std::string_view, E>>& list() {              \
      static const std::vector<std::pair<std::string_view, E>> l = {__VA_ARGS__};   \
      return l;                                                                     \
    }                                                                               \
  }
