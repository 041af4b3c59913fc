#pragma once
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {

// An operation's single argument, as a widget binding, a delayed call or a script passes it.
enum class ArgKind { None, Int, Float, Bool, String };
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

// Converts a JSON value to the argument an operation takes; throws FieldError when it can't.
OpArg argFromJson(ArgKind kind, const Json& j);
const char* argKindName(ArgKind kind);

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, ReadContext&)> read;  // throws FieldError
  std::function<Json(const Component&)> write;
  // The values that make sense, inclusive; a number outside is a warning when written.
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  // For messages: "kg", "m", "km/h"; empty when none. Always a string literal from a
  // registration line, so it lives as long as the program.
  const char* unit = "";
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> invoke;
};

// A process-wide value, registered as "Class.member".
struct ValueInfo {
  std::string name;
  std::function<void(const Json&)> read;  // throws FieldError
  std::function<Json()> write;
  std::function<void()> snapshot;  // remembers the start value
  std::function<void()> reset;     // back to the remembered start value
};

class TypeRegistry;

struct TypeInfo {
  std::string name;
  std::type_index cpp = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // null for types a file cannot create
  std::vector<FieldInfo> fields;  // this type's own; a base's are found through base()
  std::vector<OperationInfo> ops;
  std::type_index baseCpp = typeid(void);  // the registered base whose fields and operations this type has
  const TypeRegistry* registry = nullptr;

  // The base's record, looked up when asked (registration order across files is unknown); null
  // without a base or while the base is not registered.
  const TypeInfo* base() const;
  // Own fields and operations first, then the base's.
  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* op(std::string_view n) const;
};

// Every type, field, operation and process-wide value the scene files, delayed calls, widget
// bindings and scenarios can name. Filled by the registration blocks beside each class.
class TypeRegistry {
 public:
  static TypeRegistry& get();

  const TypeInfo* findType(std::string_view name) const;
  const TypeInfo* findType(const std::type_info& t) const;
  const TypeInfo* findType(std::type_index t) const;
  const ValueInfo* findValue(std::string_view name) const;
  const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& types() const { return types_; }
  const std::map<std::string, ValueInfo, std::less<>>& values() const { return values_; }

  // Null when the name is taken: the first registration stays and the refusal is recorded.
  TypeInfo* addType(std::string name, std::type_index cpp);
  // False when the name is taken, as for types.
  bool addValue(ValueInfo v);
  // A registration fault (a name registered twice, a base never registered, a field that its
  // base has too): one clear message each. The game refuses to start while there is any.
  void refuse(std::string message) { problems_.push_back(std::move(message)); }
  std::vector<std::string> problems() const;

  // Runs an operation by name with its argument. Throws GameError when the operation is not
  // registered or the argument does not fit; exceptions of the operation itself pass through.
  static void invoke(Component& c, std::string_view op, const OpArg& arg = {});
  // A field by name as JSON ("enabled" is a field of every component). Throws FieldError.
  static Json readField(const Component& c, std::string_view field);
  static void writeField(Component& c, std::string_view field, const Json& value, ReadContext& ctx);

  // Process-wide values back to their start values (tests only). snapshotValues() records the
  // start values; the engine calls it once, before any game code runs.
  void snapshotValues();
  void resetValues();

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
  std::map<std::type_index, TypeInfo*> byCpp_;
  std::map<std::string, ValueInfo, std::less<>> values_;
  static void warnOutOfRange(const Component& c, const FieldInfo& f, double v, const ReadContext& ctx);
  std::vector<std::string> problems_;
  bool snapshotted_ = false;
};

namespace detail {
template <class V>
ValueInfo makeValue(std::string name, V* ptr) {
  auto start = std::make_shared<V>();
  return ValueInfo{
      std::move(name),
      [ptr](const Json& j) {
        ReadContext ctx;
        FieldCodec<V>::read(*ptr, j, ctx);
      },
      [ptr]() { return FieldCodec<V>::write(*ptr); },
      [ptr, start]() { *start = *ptr; },
      [ptr, start]() { *ptr = *start; }};
}
}  // namespace detail

// Declares process-wide values of a plain class (one that is not a component).
class ValueBuilder {
 public:
  explicit ValueBuilder(std::string className, TypeRegistry& registry = TypeRegistry::get())
      : class_(std::move(className)), registry_(registry) {}
  template <class V>
  ValueBuilder& value(const char* member, V* ptr) {
    registry_.addValue(detail::makeValue(class_ + "." + member, ptr));
    return *this;
  }

 private:
  std::string class_;
  TypeRegistry& registry_;
};

// The registration block's helper: one line per field, operation and process-wide value.
template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

  // This type has every field and operation of the registered type B (and of B's base).
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
    info_.baseCpp = typeid(B);
    return *this;
  }

  // The last field's sensible values, inclusive, and its unit: a number written outside them
  // (a scene's `mass: -5`) is a warning naming the file, object, field and value.
  TypeBuilder& range(double min, double max, const char* unit = "") {
    if (info_.fields.empty()) return *this;
    info_.fields.back().min = min;
    info_.fields.back().max = max;
    info_.fields.back().unit = unit;
    return *this;
  }
  TypeBuilder& atLeast(double min, const char* unit = "") { return range(min, std::numeric_limits<double>::infinity(), unit); }

  template <class C, class V>
  TypeBuilder& field(const char* name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    if (!freshField(name)) return *this;
    info_.fields.push_back(FieldInfo{
        name,
        [member](Component& c, const Json& j, ReadContext& ctx) { FieldCodec<V>::read(static_cast<T&>(c).*member, j, ctx); },
        [member](const Component& c) { return FieldCodec<V>::write(static_cast<const T&>(c).*member); }});
    return *this;
  }
  // A field backed by a getter and a setter (for platform components whose state lives in a backend).
  template <class V>
  TypeBuilder& property(const char* name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set) {
    if (!freshField(name)) return *this;
    info_.fields.push_back(FieldInfo{
        name,
        [get, set](Component& c, const Json& j, ReadContext& ctx) {
          V v = get(static_cast<const T&>(c));
          FieldCodec<V>::read(v, j, ctx);
          set(static_cast<T&>(c), v);
        },
        [get](const Component& c) { return FieldCodec<V>::write(get(static_cast<const T&>(c))); }});
    return *this;
  }

  template <class C>
  TypeBuilder& op(const char* name, void (C::*f)()) {
    return addOp(name, ArgKind::None, [f](Component& c, const OpArg&) { (static_cast<T&>(c).*f)(); });
  }
  template <class C>
  TypeBuilder& op(const char* name, void (C::*f)(int)) {
    return addOp(name, ArgKind::Int, [f](Component& c, const OpArg& a) { (static_cast<T&>(c).*f)(std::get<int>(a)); });
  }
  template <class C>
  TypeBuilder& op(const char* name, void (C::*f)(float)) {
    return addOp(name, ArgKind::Float, [f](Component& c, const OpArg& a) { (static_cast<T&>(c).*f)(std::get<float>(a)); });
  }
  template <class C>
  TypeBuilder& op(const char* name, void (C::*f)(bool)) {
    return addOp(name, ArgKind::Bool, [f](Component& c, const OpArg& a) { (static_cast<T&>(c).*f)(std::get<bool>(a)); });
  }
  template <class C>
  TypeBuilder& op(const char* name, void (C::*f)(const std::string&)) {
    return addOp(name, ArgKind::String,
                 [f](Component& c, const OpArg& a) { (static_cast<T&>(c).*f)(std::get<std::string>(a)); });
  }
  template <class C>
  TypeBuilder& op(const char* name, void (C::*f)(std::string)) {
    return addOp(name, ArgKind::String,
                 [f](Component& c, const OpArg& a) { (static_cast<T&>(c).*f)(std::get<std::string>(a)); });
  }

  // A process-wide value of this class, registered as "<TypeName>.<member>".
  template <class V>
  TypeBuilder& value(const char* member, V* ptr) {
    registry_.addValue(detail::makeValue(info_.name + "." + member, ptr));
    return *this;
  }

 private:
  // A base registered later is checked by TypeRegistry::problems().
  bool freshField(const char* name) {
    const FieldInfo* known = info_.field(name);
    if (!known) return true;
    const bool own = std::any_of(info_.fields.begin(), info_.fields.end(), [&](const FieldInfo& f) { return &f == known; });
    registry_.refuse("field '" + std::string(name) + "' of " + info_.name +
                     (own ? " is registered twice; the second is refused" : " is also a field of its base " + info_.base()->name));
    return false;
  }
  TypeBuilder& addOp(const char* name, ArgKind kind, std::function<void(Component&, const OpArg&)> f) {
    if (info_.op(name)) {
      registry_.refuse("operation '" + std::string(name) + "' of " + info_.name + " is registered twice; the second is refused");
      return *this;
    }
    info_.ops.push_back(OperationInfo{name, kind, std::move(f)});
    return *this;
  }
  TypeInfo& info_;
  TypeRegistry& registry_;
};

// False when the name was taken: the block still runs, into a record nobody keeps. A base type
// (`creatable` false) only lends its fields and operations to the types derived from it.
template <class T>
bool registerType(const char* name, void (*build)(TypeBuilder<T>&), TypeRegistry& registry = TypeRegistry::get(),
                  bool creatable = true) {
  TypeInfo* info = registry.addType(name, typeid(T));
  TypeInfo refused;
  if (!info) {
    refused.name = name;
    info = &refused;
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    if (creatable) info->create = [] { return std::unique_ptr<Component>(Component::make<T>()); };
  TypeBuilder<T> b(*info, registry);
  build(b);
  return info != &refused;
}

}  // namespace lapline

// The registration block beside a class, in its .cpp:
//   LAPLINE_REGISTER_TYPE(Counter) { type.field("playerCar", &Counter::playerCar).op("StartThree", &Counter::StartThree); }
#define LAPLINE_REGISTER_TYPE_NAMED(T, NAME, ID)                                                     \
  static void laplineRegister_##ID(::lapline::TypeBuilder<T>& type);                               \
  [[maybe_unused]] static const bool laplineRegistered_##ID = ::lapline::registerType<T>(NAME, &laplineRegister_##ID); \
  static void laplineRegister_##ID([[maybe_unused]] ::lapline::TypeBuilder<T>& type)
#define LAPLINE_REGISTER_TYPE(T) LAPLINE_REGISTER_TYPE_NAMED(T, #T, T)

// A base whose fields and operations its derived types take with `type.base<T>()`; a scene
// cannot create it:  LAPLINE_REGISTER_BASE(Collider) { type.field("isTrigger", &Collider::isTrigger); }
#define LAPLINE_REGISTER_BASE(T)                                                                    \
  static void laplineRegister_##T(::lapline::TypeBuilder<T>& type);                                \
  [[maybe_unused]] static const bool laplineRegistered_##T =                                       \
      ::lapline::registerType<T>(#T, &laplineRegister_##T, ::lapline::TypeRegistry::get(), false);  \
  static void laplineRegister_##T([[maybe_unused]] ::lapline::TypeBuilder<T>& type)

// Process-wide values of a plain class:  LAPLINE_REGISTER_VALUES(StaticVars) { values.value("polePos", &StaticVars::polePos); }
#define LAPLINE_REGISTER_VALUES(T)                                                                   \
  static void laplineRegisterValues_##T(::lapline::ValueBuilder& values);                          \
  [[maybe_unused]] static const bool laplineRegisteredValues_##T = [] {                            \
    ::lapline::ValueBuilder b(#T);                                                                 \
    laplineRegisterValues_##T(b);                                                                  \
    return true;                                                                                   \
  }();                                                                                             \
  static void laplineRegisterValues_##T([[maybe_unused]] ::lapline::ValueBuilder& values)
