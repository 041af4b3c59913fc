#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/AsyncLoad.h"
#include "platform/scene/EngineModule.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneList.h"
#include "platform/scene/SceneReader.h"
#include "platform/system/AssetFetch.h"

namespace lapline {

struct EngineConfig {
  std::string assetsDir;                            // scenes, templates, config (AssetPath::locate)
  std::string dataDir;                              // the player's data folder (store, log)
  std::string configFile;                           // game.json; empty: <assetsDir>/config/game.json
  bool headless = true;
  int screenWidth = 1280;
  int screenHeight = 720;
  double headlessFrameSeconds = 1.0 / 60.0;  // the fixed real frame duration of headless runs
  bool verbose = false;
};

// The engine: the active scene, the frame loop, scene loads, delayed calls, routines and the
// platform modules. One per process; behaviours reach it through Engine::get().
class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& get();
  static Engine* instance() { return current_; }
  static Scene* activeSceneOrNull();

  const EngineConfig& config() const { return config_; }
  SceneList& sceneList() { return sceneList_; }
  SceneReader& reader() { return reader_; }

  // --- scenes ---
  Scene* activeScene() const { return active_.get(); }
  int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
  std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
  // Loads now (start-up, tests). Returns the error, empty on success; on error nothing changes.
  std::string loadSceneNow(int buildIndex);
  std::string loadSceneNow(const std::string& nameOrFile);
  // Requests a load that takes effect when the current frame ends; the rest of the calling
  // operation still runs. The last request of a frame wins. A load that fails is refused with
  // an error in the log and the current scene stays. A scene whose files are still being
  // fetched (AssetFetch) takes effect at the end of the frame they arrive in; if their fetch
  // fails, the first scene of the list is loaded instead.
  void loadScene(int buildIndex);
  void loadScene(const std::string& nameOrFile);
  bool loadPending() const { return pending_.has_value(); }
  // Starts a load over several frames; the engine switches as soon as the scene is read.
  std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);

  // A new object from a template, at the root (or under `parent`), named like the template's
  // root, with onCreate / onEnable at once. Null (and an error in the log) when it fails.
  SceneObject* instantiate(const TemplateRef& tmpl, const Vector3& position, const Quaternion& rotation,
                           SceneObject* parent = nullptr);

  // --- the frame ---
  // One frame of the given real duration (headless: the fixed duration).
  void runFrame(double realSeconds);
  void runFrame() { runFrame(config_.headlessFrameSeconds); }
  // A recorded frame to play back in place of the loop's own: its exact durations, and the
  // physics steps it may run at most (the recording's count, so a frame the player paused in
  // runs none).
  struct FrameOverride {
    int64_t realUs = 0;
    int64_t gameUs = 0;
    int maxSteps = 8;
  };
  // Asked at the start of every frame; while it gives a frame, that frame is run instead of
  // the real duration the loop measured. Null (the default) or an empty answer: normal frames.
  void setFrameSource(std::function<std::optional<FrameOverride>()> source) { frameSource_ = std::move(source); }
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Runs the end of the app: onDisable of the scene's behaviours, then every module's onQuit.
  void shutdown();
  // Runs onEditorDraw on every active behaviour and onEditorDrawSelected on `selected`'s.
  void drawEditor(SceneObject* selected);
  // True while drawEditor runs (the overlay's pass, or a test's).
  static bool drawingEditor() { return editorPasses_ > 0; }

  // --- delayed calls and routines ---
  void callAfter(Component& c, std::string op, float delaySeconds);
  void cancelCalls(Component& c, std::string_view op);
  size_t pendingCallCount() const { return calls_.size(); }
  void startRoutine(Component& c, std::unique_ptr<Routine> r);

  // --- modules ---
  void addModule(std::shared_ptr<EngineModule> m);
  // In the order every phase of the frame calls them.
  const std::vector<std::shared_ptr<EngineModule>>& modules() const { return modules_; }
  template <class T>
  T* module() const {
    for (auto& m : modules_)
      if (auto* t = dynamic_cast<T*>(m.get())) return t;
    return nullptr;
  }

 private:
  struct LoadRequest {
    int index = -1;
    std::string text;  // name or file when !byIndex
    bool byIndex = false;
  };
  struct DelayedCall {
    int64_t dueUs;
    uint64_t seq;
    Handle<Component> target;
    std::string op;
  };
  struct RunningRoutine {
    Handle<Component> owner;
    std::unique_ptr<Routine> routine;
  };

  struct Target {
    std::string file, name;
    int index = -1;
  };
  std::string resolveRequested(const LoadRequest& r, Target& out) const;
  std::string readTarget(const Target& t, std::unique_ptr<Scene>& out);
  std::string readRequested(const LoadRequest& r, std::unique_ptr<Scene>& out);
  // Asks for the scene's files (AssetFetch); a failed fetch requests the first scene instead.
  AssetFetch::State fetchFiles(const Target& t);
  void takeRequestedLoad();
  void switchTo(std::unique_ptr<Scene> next);
  void runFirstFrames(Scene& s);
  template <class F>
  void forEachLive(Scene& s, FrameCallback cb, const char* what, F&& f);
  void runPhysicsSteps(Scene& s, int64_t gameUs, int maxSteps);
  void serviceDelayedCalls();
  void stepRoutines();
  void stepAsyncLoad();

  static inline Engine* current_ = nullptr;
  EngineConfig config_;
  SceneList sceneList_;
  SceneReader reader_;
  std::unique_ptr<Scene> active_;
  std::optional<LoadRequest> pending_;
  std::shared_ptr<AsyncLoad> async_;
  std::unique_ptr<Scene> asyncScene_;
  std::vector<std::shared_ptr<EngineModule>> modules_;
  std::vector<DelayedCall> calls_;
  uint64_t callSeq_ = 0;
  std::vector<RunningRoutine> routines_;
  std::vector<Component*> snapshot_;
  const Scene* firstFramesScene_ = nullptr;  // the scene and its enables() at the last first-frame pass
  uint64_t firstFramesSeen_ = 0;
  int64_t physicsAccumUs_ = 0;
  std::function<std::optional<FrameOverride>()> frameSource_;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  static inline int editorPasses_ = 0;
};

}  // namespace lapline
