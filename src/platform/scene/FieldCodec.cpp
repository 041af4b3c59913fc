/*
 * Turns JSON values into typed fields and supplies the quoting, depth and range checks those reads
 * share. The file and depth helpers return an error text, empty on success, and the number
 * conversions return false, while the codecs throw FieldError. A codec here assigns its target
 * only after the value has passed its checks, so a refused value leaves the field as it was.
 * References are only recorded during a read, as a path and an entry in the context's list.
 */
#include "platform/scene/FieldCodec.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/system/FileBytes.h"

namespace lapline {

namespace {

// Appends `j` until `out` holds `limit` characters; each level adds a bracket, so the recursion
// is no deeper than `limit`.
void quoteInto(const Json& j, std::string& out, size_t limit) {
  // Output stops only once it is past the limit, so whenever something is left out the text is too
  // long, which is how cut knows to add the ellipsis.
  if (out.size() > limit) return;
  if (j.is_array() || j.is_object()) {
    const bool list = j.is_array();
    out += list ? '[' : '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
      if (!first) out += ", ";
      first = false;
      if (!list) out += textQuote(it.key(), limit) + ": ";
      quoteInto(*it, out, limit);
    }
    out += list ? ']' : '}';
    return;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // Copies at most limit + 1 bytes, however long the string. That can split a UTF-8 character,
    // on which a strict dump would throw, so the replace handler substitutes it.
    out += Json(s.substr(0, limit + 1)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += j.dump();
}

std::string cut(std::string s, size_t maxChars) {
  if (s.size() <= maxChars) return s;
  // The size is in bytes and s[n] is the first byte dropped. With maxChars 1 and a leading
  // two-byte character, s[1] is a continuation byte, so n falls to 0 and only the ellipsis
  // remains.
  size_t n = maxChars;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // not inside a UTF-8 character
  s.resize(n);
  return s + "…";
}

}  // namespace

size_t jsonDepth(const Json& j, size_t limit) {
  size_t deepest = 0;
  // Pairs a value with the number of containers around it. For [[1]] the outer list has d = 0 and
  // counts 1, the inner has d = 1 and counts 2, and the scalar is skipped, giving 2.
  std::vector<std::pair<const Json*, size_t>> todo{{&j, 0}};
  while (!todo.empty()) {
    auto [v, d] = todo.back();
    todo.pop_back();
    if (!v->is_array() && !v->is_object()) continue;
    deepest = std::max(deepest, d + 1);
    // Leaves the rest unvisited, so a result of limit + 1 means only "too deep", not the real
    // depth.
    if (deepest > limit) return deepest;
    for (const Json& e : *v) todo.push_back({&e, d + 1});
  }
  return deepest;
}

std::string readJsonFile(const std::string& path, Json& out) {
  out = nullptr;
  std::string why;
  std::optional<std::string> text = FileBytes::read(path, FileBytes::kSceneBytes, &why);
  if (!text) return "cannot be read (" + why + ")";
  // Parsed into a local, so a document refused for its depth never reaches the caller and out
  // stays null.
  Json j;
  try {
    j = Json::parse(*text);
  } catch (const Json::exception& e) {
    return std::string("not valid JSON: ").append(e.what());
  }
  if (std::string deep = jsonDepthError(j); !deep.empty()) return deep;
  out = std::move(j);
  return {};
}

std::string jsonDepthError(const Json& j) {
  if (jsonDepth(j) <= kMaxJsonDepth) return {};
  return std::string("lists and objects nest more than ").append(std::to_string(kMaxJsonDepth)).append(" levels deep");
}

std::string jsonQuote(const Json& j, size_t maxChars) {
  std::string out;
  quoteInto(j, out, maxChars);
  return cut(std::move(out), maxChars);
}

// The four extra bytes let cut see that the text is too long, without copying all of it.
std::string textQuote(const std::string& s, size_t maxChars) { return cut(s.substr(0, maxChars + 4), maxChars); }

std::string jsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "the whole number " + j.dump();
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::string: return "the string " + jsonQuote(j);
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

bool jsonToInt(const Json& j, int& out) {
  // Tested before the signed case because is_number_integer is also true for unsigned values; read
  // as int64, 18446744073709551615 would become -1 and pass the range check.
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (j.is_number_integer()) {
    auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Accepts 3.0 but not 3.5. The range test must come before the cast, since converting an
    // out-of-range double to int is undefined.
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool jsonToFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Compared as a double, before narrowing: 1e39 is a valid double but exceeds the largest float,
  // about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

namespace {
float number(const Json& j, const char* what) {
  float v = 0;
  if (!jsonToFloat(j, v))
    throw FieldError(std::string("expected ") + what + (j.is_number() ? " within the float range" : "") + ", got " + jsonTypeName(j));
  return v;
}
}  // namespace

void FieldCodec<Vector3>::read(Vector3& v, const Json& j, ReadContext&) {
  if (!j.is_array() || j.size() != 3) throw FieldError("expected [x, y, z], got " + jsonTypeName(j));
  v = {number(j[0], "a number"), number(j[1], "a number"), number(j[2], "a number")};
}

void FieldCodec<Quaternion>::read(Quaternion& v, const Json& j, ReadContext& ctx) {
  Vector3 e;
  try {
    FieldCodec<Vector3>::read(e, j, ctx);
  } catch (const FieldError&) {
    // Replaces the vector's message, which would not say that the numbers are angles in degrees.
    throw FieldError("expected Euler angles [x, y, z] in degrees, got " + jsonTypeName(j));
  }
  v = Quaternion::euler(e);
}

Json FieldCodec<Quaternion>::write(const Quaternion& v) { return FieldCodec<Vector3>::write(v.eulerAngles()); }

void FieldCodec<Color>::read(Color& v, const Json& j, ReadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The digits are checked up front because stoi would throw its own exception types rather than
    // FieldError, or stop quietly at a bad second digit.
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    auto ch = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
    // "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because there is no
    // fourth pair.
    v = {ch(1), ch(3), ch(5), s.size() == 9 ? ch(7) : 1.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError("expected a colour [r, g, b, a], got " + jsonTypeName(j));
  v = {number(j[0], "a number"), number(j[1], "a number"), number(j[2], "a number"),
       j.size() == 4 ? number(j[3], "a number") : 1.0f};
}

void FieldCodec<LayerMask>::read(LayerMask& v, const Json& j, ReadContext&) {
  // The number is the mask itself, not a layer index: 5 sets layers 0 and 2, and -1 sets all 32
  // bits.
  if (j.is_number_integer()) { v.bits = static_cast<uint32_t>(j.get<int64_t>()); return; }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "Everything") { v.bits = 0xFFFFFFFFu; return; }
    if (s == "Nothing") { v.bits = 0; return; }
  }
  if (!j.is_array()) throw FieldError("expected a layer mask (a number, a list of layer names, \"Everything\" or \"Nothing\"), got " + jsonTypeName(j));
  uint32_t bits = 0;
  // Layers 0 and 3 give 1 | 8 = 9, and an empty list gives 0. Any other string has already been
  // refused above.
  for (auto& e : j) {
    if (!e.is_string()) throw FieldError("expected a layer name, got " + jsonTypeName(e));
    int l = LayerTable::nameToLayer(e.get<std::string>());
    if (l < 0) throw FieldError("unknown layer '" + e.get<std::string>() + "'");
    bits |= 1u << l;
  }
  v.bits = bits;
}

void FieldCodec<KeyCode>::read(KeyCode& v, const Json& j, ReadContext&) {
  if (!j.is_string()) throw FieldError("expected a key name, got " + jsonTypeName(j));
  auto k = keyCodeFromName(j.get<std::string>());
  if (!k) throw FieldError("unknown key '" + j.get<std::string>() + "'");
  v = *k;
}

void readRefPath(RefBase& r, const Json& j, ReadContext& ctx) {
  if (j.is_null()) { r.clear(); return; }
  if (!j.is_string()) throw FieldError("expected a path of names or null, got " + jsonTypeName(j));
  std::string p = j.get<std::string>();
  if (p.empty()) { r.clear(); return; }
  // A leading slash means the path starts at the scene root, even inside a template; other paths
  // are relative to the template root when there is one.
  r.setPath(p, p.front() == '/' ? nullptr : ctx.templateRoot, ctx.field);
  // Stores the address of r, so the reference must not move or be destroyed while the list is
  // still in use.
  if (ctx.refs) ctx.refs->emplace_back(&r, ctx.objectPath);
}

Json writeRef(const RefBase&, SceneObject* resolved) { return resolved ? Json(resolved->path()) : Json(); }

SceneObject* findInActiveScene(const std::string& path) {
  Scene* s = Engine::activeSceneOrNull();
  return s ? s->find(path) : nullptr;
}

void FieldCodec<TemplateRef>::read(TemplateRef& v, const Json& j, ReadContext& ctx) {
  if (j.is_null()) { v.name.clear(); return; }
  if (!j.is_string()) throw FieldError("expected a template name, got " + jsonTypeName(j));
  std::string n = j.get<std::string>();
  // Without a templateExists callback the name is accepted unchecked.
  if (ctx.templateExists && !ctx.templateExists(n)) throw FieldError("unknown template '" + n + "'");
  v.name = n;
}

}  // namespace lapline
