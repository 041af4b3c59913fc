/*
 * Converts axis constraints to and from JSON. Reading accepts one name, a list of names or an
 * integer of bits, and throws FieldError for anything else; writing produces a name or a list,
 * which reading accepts again. Both directions share one name table.
 */
#include "platform/physics/RigidbodyConstraints.h"

#include <string_view>
#include <utility>

namespace lapline {

namespace {

constexpr std::pair<std::string_view, RigidbodyConstraints> kNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};
constexpr uint32_t kAllBits = static_cast<uint32_t>(RigidbodyConstraints::FreezeAll);

RigidbodyConstraints byName(const std::string& n) {
  for (auto& [name, v] : kNames)
    if (name == n) return v;
  std::string all;
  for (auto& [name, v] : kNames) all += (all.empty() ? "" : ", ") + std::string(name);
  throw FieldError("unknown constraint '" + n + "' (one of: " + all + ")");
}

}  // namespace

void FieldCodec<RigidbodyConstraints>::read(RigidbodyConstraints& v, const Json& j, ReadContext&) {
  if (j.is_string()) { v = byName(j.get<std::string>()); return; }
  if (j.is_number_integer()) {
    long long n = j.get<long long>();
    // The sign is tested before the cast, since a negative number would turn into a huge unsigned
    // one. 0 passes and means no constraint.
    if (n < 0 || (static_cast<uint64_t>(n) & ~static_cast<uint64_t>(kAllBits)) != 0)
      throw FieldError("constraint bits " + std::to_string(n) + " are not axis bits (2 to 64)");
    v = static_cast<RigidbodyConstraints>(n);
    return;
  }
  if (j.is_array()) {
    RigidbodyConstraints out = RigidbodyConstraints::None;
    for (auto& e : j) {
      if (!e.is_string()) throw FieldError("expected constraint names, got " + jsonTypeName(e));
      out = out | byName(e.get<std::string>());
    }
    // Assigned only after the whole list has parsed, so a bad entry leaves the old value in place.
    // An empty list gives None.
    v = out;
    return;
  }
  throw FieldError("expected a constraint name, a list of names or a number, got " + jsonTypeName(j));
}

Json FieldCodec<RigidbodyConstraints>::write(RigidbodyConstraints v) {
  // An exact match wins, so a combination with its own name is written as that name.
  for (auto& [name, c] : kNames)
    if (c == v) return std::string(name);
  Json list = Json::array();
  for (auto& [name, c] : kNames) {
    uint32_t bits = static_cast<uint32_t>(c);
    // Keeps single-axis names only: 4 & 3 is 0, but 6 & 4 style combinations share a bit with
    // their predecessor, as 6 & 5 is 4. None needs the separate zero test because 0 passes the
    // first one.
    if ((bits & (bits - 1)) == 0 && bits != 0 && hasAny(v, c)) list.push_back(std::string(name));
  }
  return list;
}

}  // namespace lapline
