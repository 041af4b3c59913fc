#pragma once

namespace lapline {

class Scene;

// A platform subsystem (physics, widgets and input, audio, rendering, store) hooked into the
// engine's frame. Each hook runs at one fixed point of Engine::runFrame; within a phase the
// modules are called in the order they were added, which for the ones installed at start-up
// is the start order (app/StartOrder.cpp, each place with its reason).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // A scene has been read and is about to go live (before any of its onCreate).
  virtual void onSceneStarting(Scene&) {}
  // A scene has been unloaded (after every onDisable and onDestroy).
  virtual void onSceneEnded(Scene&) {}
  // The input phase: device events, then widget pointer events.
  virtual void onInput(Scene&) {}
  // One physics step, after every behaviour's onPhysicsStep: step the world, deliver triggers.
  virtual void onPhysicsStep(Scene&, float /*stepSeconds*/) {}
  // The drawing phase, before onGui.
  virtual void onDraw(Scene&) {}
  // After the drawing and onGui of the frame.
  virtual void onAfterGui(Scene&) {}
  // At the very end of the frame, after a requested load has taken effect.
  virtual void onFrameEnd() {}
  // The app is quitting (after the scene's onDisable): make pending state durable.
  virtual void onQuit() {}
};

}  // namespace lapline
