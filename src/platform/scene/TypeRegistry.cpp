/*
 * Holds the registry's lookups by name or C++ type, its checks on what was registered, and the
 * calls that use a record to run an operation or to read and write a component's field. The
 * registration blocks fill it first; problems() can judge bases only after they have all run. From
 * then on a call goes from the component's type() to its TypeInfo, up the base chain if needed,
 * and into the function stored there. Process-wide values are kept apart and have their own
 * snapshot and reset.
 */
#include "platform/scene/TypeRegistry.h"

#include <cmath>

#include "platform/core/GameError.h"
#include "platform/core/Log.h"

namespace lapline {

// Null also when a type names itself as base, which the builder's is_base_of check lets through;
// without that test field() and op() would recurse forever.
const TypeInfo* TypeInfo::base() const {
  if (baseCpp == typeid(void) || !registry) return nullptr;
  const TypeInfo* b = registry->findType(baseCpp);
  return b == this ? nullptr : b;
}

// Recurses up the base chain, so a type three levels deep finds its grandparent's fields. The
// pointer leads into the `fields` vector: adding a field to that type can invalidate it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  const TypeInfo* b = base();
  return b ? b->field(n) : nullptr;
}

const OperationInfo* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  const TypeInfo* b = base();
  return b ? b->op(n) : nullptr;
}

// Built on first use, so registration blocks can run during static initialisation whatever the
// order of their files.
TypeRegistry& TypeRegistry::get() {
  static TypeRegistry r;
  return r;
}

TypeInfo* TypeRegistry::addType(std::string name, std::type_index cpp) {
  if (types_.count(name)) {
    refuse("type '" + name + "' is registered twice; the second is refused");
    return nullptr;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->cpp = cpp;
  // Must be set before the registration block runs: base() gives null without it, and the builder
  // could not compare new fields with the base's.
  info->registry = this;
  TypeInfo* raw = info.get();
  types_[name] = std::move(info);
  byCpp_[cpp] = raw;
  return raw;
}

bool TypeRegistry::addValue(ValueInfo v) {
  if (values_.count(v.name)) {
    refuse("value '" + v.name + "' is registered twice; the second is refused");
    return false;
  }
  std::string n = v.name;
  values_[n] = std::move(v);
  return true;
}

// Repeats the clash check against bases because a block may run before its base is registered,
// when the builder sees no base at all. A clash the builder did catch is not reported twice, as
// the refused field never entered `fields`.
std::vector<std::string> TypeRegistry::problems() const {
  std::vector<std::string> all = problems_;
  for (auto& [name, t] : types_) {
    if (t->baseCpp == typeid(void)) continue;
    const TypeInfo* b = t->base();
    if (!b) {
      all.push_back("the base of " + name + " is not a registered type");
      continue;
    }
    for (auto& f : t->fields)
      if (b->field(f.name)) all.push_back("field '" + f.name + "' of " + name + " is also a field of its base " + b->name);
    for (auto& o : t->ops)
      if (b->op(o.name)) all.push_back("operation '" + o.name + "' of " + name + " is also an operation of its base " + b->name);
  }
  return all;
}

const TypeInfo* TypeRegistry::findType(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::findType(const std::type_info& t) const { return findType(std::type_index(t)); }

const TypeInfo* TypeRegistry::findType(std::type_index t) const {
  auto it = byCpp_.find(t);
  return it == byCpp_.end() ? nullptr : it->second;
}

const ValueInfo* TypeRegistry::findValue(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "true or false";
    case ArgKind::String: return "a string";
  }
  return "?";
}

OpArg argFromJson(ArgKind kind, const Json& j) {
  switch (kind) {
    // The JSON value is ignored here, whatever its type.
    case ArgKind::None: return std::monostate{};
    case ArgKind::Int:
      if (int i = 0; jsonToInt(j, i)) return i;
      break;
    case ArgKind::Float:
      if (float f = 0; jsonToFloat(j, f)) return f;
      break;
    case ArgKind::Bool:
      if (j.is_boolean()) return j.get<bool>();
      break;
    case ArgKind::String:
      if (j.is_string()) return j.get<std::string>();
      // Numbers and booleans become their JSON text: 3 gives "3", true gives "true".
      if (j.is_number() || j.is_boolean()) return j.dump();
      break;
  }
  throw FieldError(std::string("expected ") + argKindName(kind) + ", got " + jsonTypeName(j));
}

void TypeRegistry::invoke(Component& c, std::string_view op, const OpArg& arg) {
  const TypeInfo* t = c.type();
  const OperationInfo* o = t ? t->op(op) : nullptr;
  if (!o) throw GameError("no operation '" + std::string(op) + "' on " + std::string(c.typeName()));
  OpArg a = arg;
  bool fits = (o->arg == ArgKind::None) || (o->arg == ArgKind::Int && std::holds_alternative<int>(a)) ||
              (o->arg == ArgKind::Float && std::holds_alternative<float>(a)) ||
              (o->arg == ArgKind::Bool && std::holds_alternative<bool>(a)) ||
              (o->arg == ArgKind::String && std::holds_alternative<std::string>(a));
  // A whole number widens, so 3 reaches a float operation as 3.0f; a float is never narrowed to
  // int. The alternative must match exactly by now, because the stored function unpacks it with
  // std::get.
  if (!fits && o->arg == ArgKind::Float && std::holds_alternative<int>(a)) { a = static_cast<float>(std::get<int>(a)); fits = true; }
  if (!fits) throw GameError(std::string(c.typeName()) + "." + o->name + " takes " + argKindName(o->arg));
  o->invoke(c, a);
}

Json TypeRegistry::readField(const Component& c, std::string_view field) {
  // Answered before the lookup, so it works even for a component without a registered type.
  if (field == "enabled") return c.enabled();
  const TypeInfo* t = c.type();
  const FieldInfo* f = t ? t->field(field) : nullptr;
  if (!f) throw FieldError("no field '" + std::string(field) + "' on " + std::string(c.typeName()));
  return f->write(c);
}

void TypeRegistry::writeField(Component& c, std::string_view field, const Json& value, ReadContext& ctx) {
  if (field == "enabled") {
    if (!value.is_boolean()) throw FieldError("expected true or false, got " + jsonTypeName(value));
    c.setEnabled(value.get<bool>());
    return;
  }
  const TypeInfo* t = c.type();
  const FieldInfo* f = t ? t->field(field) : nullptr;
  if (!f) throw FieldError("no field '" + std::string(field) + "' on " + std::string(c.typeName()));
  f->read(c, value, ctx);
  // Runs after the read, so a value the field rejects throws without a range warning. Only plain
  // numbers are compared, and it is the JSON number, not what the field stored.
  if (value.is_number()) warnOutOfRange(c, *f, value.get<double>(), ctx);
}

namespace {
std::string withUnit(double v, const char* unit) {
  std::string s = Json(v).dump();
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  if (*unit) s.append(" ").append(unit);
  return s;
}
}  // namespace

// Kept as written: the value may still be what a designer meant (a test's extreme), and a
// warning that names it is what a silent load lacked.
void TypeRegistry::warnOutOfRange(const Component& c, const FieldInfo& f, double v, const ReadContext& ctx) {
  if (v >= f.min && v <= f.max) return;
  std::string where = ctx.file.empty() ? "" : ctx.file + ": ";
  if (!ctx.objectPath.empty()) where += ctx.objectPath + ": ";
  // An infinite limit is left out of the wording. With limits 0 and 100 and unit "kg", -5 reads
  // "is -5 kg, which is not 0 to 100 kg". Both limits infinite never gets here, since every number
  // passed above.
  std::string sensible = std::isinf(f.max)   ? "at least " + withUnit(f.min, f.unit)
                         : std::isinf(f.min) ? "at most " + withUnit(f.max, f.unit)
                                             : withUnit(f.min, "") + " to " + withUnit(f.max, f.unit);
  Log::warning(where + std::string(c.typeName()) + "." + f.name + " is " + withUnit(v, f.unit) +
               ", which is not " + sensible + "; it is kept as written");
}

void TypeRegistry::snapshotValues() {
  // A second snapshot would replace the start values with whatever the game has since changed them
  // to.
  if (snapshotted_) return;
  snapshotted_ = true;
  for (auto& [n, v] : values_) v.snapshot();
}

void TypeRegistry::resetValues() {
  // Without an earlier snapshot the current values become the start values; otherwise reset would
  // write the default-constructed ones that makeValue() begins with.
  snapshotValues();
  for (auto& [n, v] : values_) v.reset();
}

}  // namespace lapline
