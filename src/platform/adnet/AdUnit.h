#pragma once

namespace lapline {

// One loadable advert slot of an offline network (AdMob's interstitial or rewarded video, a
// placement of the video ads service): nothing loaded, loading, ready, or on screen. Loads
// take `loadSeconds` of real time. Without fill (forced "not ready" by a test or script) a
// load fails when its time is up, until the unit is forced ready again.
class AdUnit {
 public:
  enum class State { Empty, Loading, Ready, Showing };
  enum class Tick { None, Loaded, FailedToLoad };

  explicit AdUnit(float loadSeconds) : loadSeconds_(loadSeconds) {}

  State state() const { return state_; }
  bool ready() const { return state_ == State::Ready; }
  bool hasFill() const { return fill_; }
  float loadSeconds() const { return loadSeconds_; }

  // Starts loading when nothing is loaded or loading; returns whether it started.
  bool requestLoad();
  // Real time passes; reports a load that ended in this step.
  Tick tick(float realSeconds);
  // Ready → on screen; false when it was not ready.
  bool beginShow();
  // On screen → nothing loaded.
  void endShow();

  // Steering: ready at once, with fill from now on / nothing ready and no fill from now on
  // (a load under way is dropped; an advert on screen stays until it ends).
  void forceReady();
  void forceNotReady();
  void reset();

 private:
  float loadSeconds_;
  State state_ = State::Empty;
  float loadLeft_ = 0;
  bool fill_ = true;
};

}  // namespace lapline
