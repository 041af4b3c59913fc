/*
 * Turns a widget's wiring in the scene file into an operation call, and back into JSON. Reading
 * checks the type, operation and fixed argument against the type registry, while the target path
 * is only queued in the context's ref list, to be resolved later. Invoking looks the component and
 * operation up again by name, picks the argument and hands it to the registry.
 */
#include "platform/scene/Binding.h"

#include "platform/core/GameError.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

void Binding::invoke(const OpArg& widgetValue) const {
  SceneObject* obj = target.get();
  const TypeInfo* t = TypeRegistry::get().findType(type);
  Component* c = t ? obj->getComponentOfType(t) : nullptr;
  // An unregistered type leaves c null as well, so both cases end here and t is non-null below.
  if (!c) throw MissingReference("no " + type + " on " + obj->path());
  const OperationInfo* o = t->op(op);
  if (!o) throw GameError("no operation '" + op + "' on " + type);
  OpArg a;
  // The widget's value wins over a fixed arg. An int operation given a float of 2.9 receives 2, as
  // the cast drops the fraction.
  if (useValue) {
    a = widgetValue;
    // A toggle's state to an int operation, a slider's value to an int one: convert plainly.
    if (o->arg == ArgKind::Int && std::holds_alternative<float>(a)) a = static_cast<int>(std::get<float>(a));
    if (o->arg == ArgKind::Int && std::holds_alternative<bool>(a)) a = std::get<bool>(a) ? 1 : 0;
    // to_string writes six decimals, so 0.5 arrives as "0.500000".
    if (o->arg == ArgKind::String && std::holds_alternative<float>(a)) a = std::to_string(std::get<float>(a));
  } else if (!arg.is_null()) {
    a = argFromJson(o->arg, arg);
  }
  TypeRegistry::invoke(*c, op, a);
}

void FieldCodec<Binding>::read(Binding& v, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) throw FieldError("expected a binding {\"target\", \"type\", \"op\"}, got " + jsonTypeName(j));
  for (auto& [k, val] : j.items())
    if (k != "target" && k != "type" && k != "op" && k != "arg" && k != "useValue")
      throw FieldError("unknown key '" + k + "' in a binding");
  if (!j.contains("target") || !j.contains("type") || !j.contains("op"))
    throw FieldError("a binding needs \"target\", \"type\" and \"op\"");
  // Filled as a local, so v keeps its old value if a check below throws.
  Binding b;
  readRefPath(b.target, j["target"], ctx);
  if (!j["type"].is_string() || !j["op"].is_string()) throw FieldError("a binding's \"type\" and \"op\" are names");
  b.type = j["type"].get<std::string>();
  b.op = j["op"].get<std::string>();
  const TypeInfo* t = TypeRegistry::get().findType(b.type);
  if (!t) throw FieldError("binding names unknown type '" + b.type + "'");
  const OperationInfo* o = t->op(b.op);
  if (!o) throw FieldError("binding names unknown operation '" + b.op + "' of " + b.type);
  if (j.contains("arg")) {
    b.arg = j["arg"];
    argFromJson(o->arg, b.arg);  // checks the type now, so a bad scene fails at load
  }
  if (j.contains("useValue")) {
    if (!j["useValue"].is_boolean()) throw FieldError("\"useValue\" is true or false");
    b.useValue = j["useValue"].get<bool>();
  }
  // The reader collected b.target's address, which dies with b: re-point it at v's.
  if (ctx.refs && !ctx.refs->empty() && ctx.refs->back().first == &b.target) ctx.refs->pop_back();
  v = std::move(b);
  if (ctx.refs && v.target.isSet()) ctx.refs->emplace_back(&v.target, ctx.objectPath);
}

Json FieldCodec<Binding>::write(const Binding& v) {
  Json j{{"target", FieldCodec<Ref<SceneObject>>::write(v.target)}, {"type", v.type}, {"op", v.op}};
  // Defaults are left out; read restores them when the keys are absent.
  if (!v.arg.is_null()) j["arg"] = v.arg;
  if (v.useValue) j["useValue"] = true;
  return j;
}

}  // namespace lapline
