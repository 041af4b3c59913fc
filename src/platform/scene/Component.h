#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/Object.h"

namespace lapline {

class SceneObject;
class Transform;
class Scene;
struct TypeInfo;
class Routine;
class Collider;

// The callbacks the engine runs over every component of the scene, once or more a frame. A
// component whose class keeps the base's no-op for one of them is left out of that loop.
enum class FrameCallback : uint8_t { FirstFrame, PhysicsStep, Frame, LateFrame, Gui };
inline constexpr int kFrameCallbacks = 5;
using FrameCallbackSet = uint8_t;  // bit i: FrameCallback i is overridden
inline constexpr FrameCallbackSet kAllFrameCallbacks = (1u << kFrameCallbacks) - 1;
constexpr FrameCallbackSet frameCallbackBit(FrameCallback cb) { return static_cast<FrameCallbackSet>(1u << static_cast<int>(cb)); }

// Base of everything attached to a scene object: the game's behaviours and the platform's
// components alike. The engine calls the virtual callbacks in the frame order of Engine::runFrame.
class Component : public Object {
 public:
  ~Component() override = default;

  // Once, when the object is first active in the hierarchy (enabled or not).
  virtual void onCreate() {}
  // Each time the component becomes enabled-and-active / stops being so (also on unload and quit).
  virtual void onEnable() {}
  virtual void onDisable() {}
  // Just before the component is freed.
  virtual void onDestroy() {}
  // Once, at the start of the first frame in which it is enabled and active.
  virtual void onFirstFrame() {}
  // Every fixed 0.02 s physics step, before the world steps.
  virtual void onPhysicsStep() {}
  // After the world step, for a collider that entered or left a trigger volume on this object.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onFrame() {}
  // After every onFrame, delayed call and routine of the frame.
  virtual void onLateFrame() {}
  // While the immediate-mode GUI is drawn.
  virtual void onGui() {}
  // A pointer pressed / released the widget on this object.
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  // When the editor overlay draws the scene; the second only for the selected object.
  virtual void onEditorDraw() {}
  virtual void onEditorDrawSelected() {}

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  const TypeInfo* type() const { return type_; }
  // The registered type name, e.g. "CheckpointsLaps".
  std::string_view typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool created() const { return created_; }
  bool destroyed() const { return destroyed_; }

  // Runs this component's operation `op` (registered, no argument) after `delaySeconds` of game time.
  void callAfter(std::string_view op, float delaySeconds);
  // Cancels every pending delayed call of `op` on this component (all when op is empty).
  void cancelCalls(std::string_view op = {});
  // Starts a routine stepped once per frame while this object is active; the first step runs now.
  void startRoutine(std::unique_ptr<Routine> routine);

  template <class T>
  T* getComponent() const;

  // Whether this component's class overrides `cb`. Known from the class where it is known when
  // the component is made (addComponent<T>, a registered type's factory); a component made
  // anywhere else counts as overriding every callback, which only costs the engine a no-op call.
  bool hasFrameCallback(FrameCallback cb) const { return (frameCallbacks_ & frameCallbackBit(cb)) != 0; }
  template <class T>
  static constexpr FrameCallbackSet frameCallbacksOf();
  // A new T that knows which callbacks its class overrides.
  template <class T>
  static std::unique_ptr<T> make() {
    auto c = std::make_unique<T>();
    static_cast<Component*>(c.get())->frameCallbacks_ = frameCallbacksOf<T>();
    return c;
  }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Scene;
  friend class SceneReader;
  SceneObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
  bool firstFrameDone_ = false;
  bool destroyed_ = false;
  FrameCallbackSet frameCallbacks_ = kAllFrameCallbacks;
};

namespace detail {
// `&T::name` names the base's own member exactly when no class between Component and T declares
// `name` (an override, even one that calls the base, has the declaring class's type). A member T
// cannot name (a private override) counts as overridden.
#define LAPLINE_KEEPS_BASE_CALLBACK(name)                                                         \
  template <class T>                                                                            \
  constexpr bool keepsBase_##name() {                                                           \
    return requires { requires std::is_same_v<decltype(&T::name), void (Component::*)()>; };    \
  }
LAPLINE_KEEPS_BASE_CALLBACK(onFirstFrame)
LAPLINE_KEEPS_BASE_CALLBACK(onPhysicsStep)
LAPLINE_KEEPS_BASE_CALLBACK(onFrame)
LAPLINE_KEEPS_BASE_CALLBACK(onLateFrame)
LAPLINE_KEEPS_BASE_CALLBACK(onGui)
#undef LAPLINE_KEEPS_BASE_CALLBACK
}  // namespace detail

template <class T>
constexpr FrameCallbackSet Component::frameCallbacksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  FrameCallbackSet set = 0;
  if (!detail::keepsBase_onFirstFrame<T>()) set |= frameCallbackBit(FrameCallback::FirstFrame);
  if (!detail::keepsBase_onPhysicsStep<T>()) set |= frameCallbackBit(FrameCallback::PhysicsStep);
  if (!detail::keepsBase_onFrame<T>()) set |= frameCallbackBit(FrameCallback::Frame);
  if (!detail::keepsBase_onLateFrame<T>()) set |= frameCallbackBit(FrameCallback::LateFrame);
  if (!detail::keepsBase_onGui<T>()) set |= frameCallbackBit(FrameCallback::Gui);
  return set;
}

}  // namespace lapline
