#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Object.h"

namespace lapline {

class SceneObject;
class Transform;
class Scene;
struct TypeInfo;
class Routine;
class Collider;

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
};

}  // namespace lapline
