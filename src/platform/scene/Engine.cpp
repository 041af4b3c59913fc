#include "platform/scene/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/scene/Gui.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

Engine::Engine(EngineConfig config) : config_(std::move(config)), reader_(config_.assetsDir) {
  assert(!current_ && "one engine at a time");
  current_ = this;
  TypeRegistry::get().snapshotValues();
}

Engine::~Engine() {
  shutdown();
  modules_.clear();
  if (current_ == this) current_ = nullptr;
}

Engine& Engine::get() {
  assert(current_);
  return *current_;
}

Scene* Engine::activeSceneOrNull() { return current_ ? current_->active_.get() : nullptr; }

// ---------------------------------------------------------------- scenes

std::string Engine::resolveRequested(const LoadRequest& r, Target& out) const {
  out.index = r.index;
  if (r.byIndex) {
    const SceneList::Entry* e = sceneList_.byIndex(r.index);
    if (!e) return sceneList_.noIndex(std::to_string(r.index));
    out.file = e->file;
    out.name = e->name;
  } else if (int i = sceneList_.indexOf(r.text); i >= 0) {
    out.index = i;
    out.file = sceneList_.byIndex(i)->file;
    out.name = r.text;
  } else {
    out.file = r.text;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(out.file, ec)) return "no scene is named '" + r.text + "' and no such file exists";
    out.name = std::filesystem::path(out.file).filename().string();
    for (const char* ext : {".scene.json", ".json"})
      if (out.name.size() > std::strlen(ext) && out.name.ends_with(ext)) {
        out.name.resize(out.name.size() - std::strlen(ext));
        break;
      }
    out.index = -1;
  }
  return {};
}

std::string Engine::readTarget(const Target& t, std::unique_ptr<Scene>& out) {
  auto result = reader_.readScene(t.file, t.name, t.index);
  if (!result.scene) return result.error;
  out = std::move(result.scene);
  return {};
}

std::string Engine::readRequested(const LoadRequest& r, std::unique_ptr<Scene>& out) {
  Target t;
  std::string err = resolveRequested(r, t);
  return err.empty() ? readTarget(t, out) : err;
}

AssetFetch::State Engine::fetchFiles(const Target& t) {
  AssetFetch::State state = AssetFetch::request(t.file);
  if (state == AssetFetch::State::Failed) {
    // The page has told the player why; the game goes back to its start screen (which also
    // takes down a loading screen), and choosing the scene again fetches again.
    Log::error("the files of scene '" + t.name + "' could not be fetched: back to the first scene");
    pending_ = LoadRequest{0, {}, true};
  }
  return state;
}

void Engine::switchTo(std::unique_ptr<Scene> next) {
  if (active_) {
    std::unique_ptr<Scene> old = std::move(active_);
    old->unload();
    for (auto& m : modules_) m->onSceneEnded(*old);
  }
  // Delayed calls and routines end with their objects.
  calls_.clear();
  routines_.clear();
  physicsAccumUs_ = 0;
  Gui::clear();
  firstFramesScene_ = nullptr;  // the next scene may live where the old one did
  active_ = std::move(next);
  for (auto& m : modules_) m->onSceneStarting(*active_);
  active_->start();
}

std::string Engine::loadSceneNow(int buildIndex) {
  std::unique_ptr<Scene> s;
  std::string err = readRequested({buildIndex, {}, true}, s);
  if (err.empty()) switchTo(std::move(s));
  return err;
}

std::string Engine::loadSceneNow(const std::string& nameOrFile) {
  std::unique_ptr<Scene> s;
  std::string err = readRequested({-1, nameOrFile}, s);
  if (err.empty()) switchTo(std::move(s));
  return err;
}

void Engine::loadScene(int buildIndex) { pending_ = LoadRequest{buildIndex, {}, true}; }
void Engine::loadScene(const std::string& nameOrFile) { pending_ = LoadRequest{-1, nameOrFile}; }

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
  async_ = std::make_shared<AsyncLoad>();
  async_->buildIndex_ = buildIndex;
  asyncScene_.reset();
  return async_;
}

void Engine::stepAsyncLoad() {
  if (!async_) return;
  // Frame 1 reads the file; frame 2 switches. A synchronous request of the same frame wins.
  auto a = async_;
  if (a->stage_ == 0) {
    Target t;
    std::string err = resolveRequested({a->buildIndex_, {}, true}, t);
    if (err.empty()) {
      // The frames go on while the scene's files are fetched.
      AssetFetch::State files = fetchFiles(t);
      if (files == AssetFetch::State::Fetching) return;
      if (files == AssetFetch::State::Failed) err = "its files could not be fetched";
    }
    if (err.empty()) err = readTarget(t, asyncScene_);
    a->stage_ = 1;
    if (!err.empty()) {
      Log::error("could not load scene " + std::to_string(a->buildIndex_) + ": " + err);
      a->failed_ = a->done_ = true;
      a->progress_ = 1.0f;
      async_.reset();
      return;
    }
    a->progress_ = 0.5f;
    return;
  }
  async_.reset();
  a->progress_ = 1.0f;
  a->done_ = true;
  if (!pending_) switchTo(std::move(asyncScene_));
  asyncScene_.reset();
}

SceneObject* Engine::instantiate(const TemplateRef& tmpl, const Vector3& position, const Quaternion& rotation,
                                 SceneObject* parent) {
  if (!active_) return nullptr;
  auto t = reader_.buildTemplate(tmpl.name);
  if (!t.root) {
    Log::error("cannot create from template '" + tmpl.name + "': " + t.error);
    return nullptr;
  }
  t.root->transform().setLocalPosition(position);
  t.root->transform().setLocalRotation(rotation);
  if (parent) {
    // Given as world pose; keep it under the parent.
    Vector3 lp = parent->transform().inverseTransformPoint(position);
    Quaternion lr = parent->transform().rotation().inverse() * rotation;
    t.root->transform().setLocalPosition(lp);
    t.root->transform().setLocalRotation(lr);
  }
  auto refs = std::move(t.refs);
  std::string file = reader_.templatePath(tmpl.name);
  return active_->adopt(std::move(t.root), parent, [&] { SceneReader::resolve(*active_, refs, file); });
}

// ---------------------------------------------------------------- the frame

template <class F>
void Engine::forEachLive(Scene& s, FrameCallback cb, const char* what, F&& f) {
  // A snapshot: behaviours created during the phase join from the next frame, first frame
  // first; destroyed ones are skipped at once. Only the components whose class overrides the
  // callback are visited: for the others it is the base's no-op, and most of a track's thousand
  // components have few of the callbacks.
  snapshot_ = s.componentsWith(cb);
  for (Component* c : snapshot_) {
    if (c->destroyed_ || !c->firstFrameDone_ || !c->enabledCalled_) continue;
    guardedCall(*c, what, [&] { f(*c); });
  }
}

void Engine::runFirstFrames(Scene& s) {
  // Only a component enabled since the last pass began can be due (one enabled during that
  // pass, after its snapshot, moves the count on too).
  if (&s == firstFramesScene_ && s.enables() == firstFramesSeen_) return;
  firstFramesScene_ = &s;
  firstFramesSeen_ = s.enables();
  snapshot_ = s.orderedComponents();
  for (Component* c : snapshot_) {
    if (c->destroyed_ || c->firstFrameDone_ || !c->enabledCalled_) continue;
    c->firstFrameDone_ = true;
    if (c->hasFrameCallback(FrameCallback::FirstFrame)) guardedCall(*c, "onFirstFrame", [&] { c->onFirstFrame(); });
  }
}

void Engine::runPhysicsSteps(Scene& s, int64_t gameUs, int maxSteps) {
  physicsAccumUs_ += gameUs;
  int steps = 0;
  while (physicsAccumUs_ >= Time::kPhysicsStepUs) {
    // The scale is read again before each step: once something sets it to 0, the frame's
    // remaining steps do not run. More than 8 steps' worth in one frame is dropped.
    if (steps == maxSteps || Time::timeScale() <= 0.0f) {
      physicsAccumUs_ %= Time::kPhysicsStepUs;
      break;
    }
    physicsAccumUs_ -= Time::kPhysicsStepUs;
    ++steps;
    forEachLive(s, FrameCallback::PhysicsStep, "onPhysicsStep", [](Component& c) { c.onPhysicsStep(); });
    for (auto& m : modules_) m->onPhysicsStep(s, Time::physicsStepTime());
  }
}

void Engine::serviceDelayedCalls() {
  int64_t now = Time::timeUs();
  std::vector<DelayedCall> due;
  auto split = std::stable_partition(calls_.begin(), calls_.end(), [now](const DelayedCall& d) { return d.dueUs > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
  calls_.erase(split, calls_.end());
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.seq < b.seq;
  });
  // Calls scheduled while these run are serviced from the next frame on.
  for (auto& d : due) {
    Component* c = d.target.get();
    if (!c) continue;
    guardedCall(*c, d.op, [&] { TypeRegistry::invoke(*c, d.op); });
  }
}

void Engine::stepRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    auto& r = routines_[i];
    Component* c = r.owner.get();
    if (!c || !r.routine) {
      r.routine.reset();
      continue;
    }
    if (!c->gameObject().activeInHierarchy()) continue;
    bool more = false;
    Routine* raw = r.routine.get();
    if (!guardedCall(*c, "routine", [&] { more = raw->step(); }) || !more) routines_[i].routine.reset();
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.routine; });
}

void Engine::runFrame(double realSeconds) {
  if (!active_) return;
  // 1. Clocks: game time advances by the real duration × the scale as it stood now.
  std::optional<FrameOverride> recorded = frameSource_ ? frameSource_() : std::nullopt;
  int64_t gameUs = recorded ? Time::beginFrameExact(recorded->realUs, recorded->gameUs) : Time::beginFrame(realSeconds);
  const int maxSteps =
      recorded ? std::clamp(recorded->maxSteps, 0, Time::kMaxPhysicsStepsPerFrame) : Time::kMaxPhysicsStepsPerFrame;
  Log::setFrame(Time::frameCount());
  Scene& s = *active_;
  // 2. First frames, before any other per-frame or physics callback of those behaviours.
  runFirstFrames(s);
  // 3. Device input, then widget pointer events, so handlers see this frame's keys.
  for (auto& m : modules_) m->onInput(s);
  // 4. Physics: behaviours first, then the world step and its trigger events.
  runPhysicsSteps(s, gameUs, maxSteps);
  // 5. Per-frame logic.
  forEachLive(s, FrameCallback::Frame, "onFrame", [](Component& c) { c.onFrame(); });
  // 6. Delayed calls fall after onFrame, so a call due now sees this frame's state.
  serviceDelayedCalls();
  // 7. Routines.
  stepRoutines();
  // 8. Late logic: the chase camera follows what everything else moved.
  forEachLive(s, FrameCallback::LateFrame, "onLateFrame", [](Component& c) { c.onLateFrame(); });
  // 9. The drawing phase: modules note what this frame shows (the editor's shapes, the cars'
  //    sounds), then onGui builds the immediate-mode GUI. No picture is drawn here: the window
  //    loop draws the active scene after runFrame returns, so after step 10, and when a load
  //    took effect there the picture is already the new scene's, before its first frame runs.
  for (auto& m : modules_) m->onDraw(s);
  Gui::beginFrame();
  forEachLive(s, FrameCallback::Gui, "onGui", [](Component& c) { c.onGui(); });
  Gui::endFrame();
  for (auto& m : modules_) m->onAfterGui(s);
  // 10. Between frames: free what was destroyed, then take a requested load.
  s.collectGarbage();
  stepAsyncLoad();
  if (pending_) takeRequestedLoad();
  for (auto& m : modules_) m->onFrameEnd();
}

void Engine::takeRequestedLoad() {
  LoadRequest r = *pending_;
  Target t;
  std::string err = resolveRequested(r, t);
  // A request whose files are on their way waits for them, frame after frame (a later request
  // replaces it as usual); after a failed fetch the first scene is the request.
  if (err.empty() && fetchFiles(t) != AssetFetch::State::Ready) return;
  pending_.reset();
  std::unique_ptr<Scene> next;
  if (err.empty()) err = readTarget(t, next);
  if (err.empty()) {
    async_.reset();
    switchTo(std::move(next));
  } else {
    Log::error("scene load refused, staying in '" + activeSceneName() + "': " + err);
  }
}

void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (active_) {
    std::unique_ptr<Scene> old = std::move(active_);
    old->unload();
    for (auto& m : modules_) m->onSceneEnded(*old);
  }
  for (auto& m : modules_) m->onQuit();
  Log::flushSinks();
}

void Engine::drawEditor(SceneObject* selected) {
  if (!active_) return;
  struct Pass {
    Pass() { ++editorPasses_; }
    ~Pass() { --editorPasses_; }
  } pass;
  std::vector<Component*> snap = active_->orderedComponents();
  for (Component* c : snap)
    if (!c->destroyed_ && c->created_ && c->gameObject().activeInHierarchy())
      guardedCall(*c, "onEditorDraw", [&] { c->onEditorDraw(); });
  if (selected && !selected->destroyed())
    for (auto& c : selected->components())
      if (!c->destroyed()) guardedCall(*c, "onEditorDrawSelected", [&] { c->onEditorDrawSelected(); });
}

// ---------------------------------------------------------------- delayed calls, routines, modules

void Engine::callAfter(Component& c, std::string op, float delaySeconds) {
  int64_t due = Time::timeUs() + std::llround(static_cast<double>(std::max(0.0f, delaySeconds)) * 1e6);
  calls_.push_back({due, callSeq_++, Handle<Component>(&c), std::move(op)});
}

void Engine::cancelCalls(Component& c, std::string_view op) {
  std::erase_if(calls_, [&](const DelayedCall& d) { return d.target.get() == &c && (op.empty() || d.op == op); });
}

void Engine::startRoutine(Component& c, std::unique_ptr<Routine> r) {
  bool more = false;
  Routine* raw = r.get();
  if (guardedCall(c, "routine", [&] { more = raw->step(); }) && more) routines_.push_back({Handle<Component>(&c), std::move(r)});
}

void Engine::addModule(std::shared_ptr<EngineModule> m) { modules_.push_back(std::move(m)); }

}  // namespace lapline
