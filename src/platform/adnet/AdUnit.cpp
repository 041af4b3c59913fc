/*
 * Walks one advert slot from Empty through Loading, Ready and Showing back to Empty. The load and
 * show steps check the current state first, so a call out of turn changes nothing.
 */
#include "platform/adnet/AdUnit.h"

namespace lapline {

bool AdUnit::requestLoad() {
  if (state_ != State::Empty) return false;
  state_ = State::Loading;
  loadLeft_ = loadSeconds_;
  return true;
}

AdUnit::Tick AdUnit::tick(float realSeconds) {
  if (state_ != State::Loading) return Tick::None;
  loadLeft_ -= realSeconds;
  if (loadLeft_ > 0) return Tick::None;
  // Without fill the slot returns to Empty, so requestLoad() can try again.
  state_ = fill_ ? State::Ready : State::Empty;
  return fill_ ? Tick::Loaded : Tick::FailedToLoad;
}

bool AdUnit::beginShow() {
  if (state_ != State::Ready) return false;
  state_ = State::Showing;
  return true;
}

void AdUnit::endShow() {
  if (state_ == State::Showing) state_ = State::Empty;
}

void AdUnit::forceReady() {
  fill_ = true;
  if (state_ != State::Showing) state_ = State::Ready;
}

void AdUnit::forceNotReady() {
  fill_ = false;
  if (state_ != State::Showing) state_ = State::Empty;
}

void AdUnit::reset() {
  state_ = State::Empty;
  loadLeft_ = 0;
  fill_ = true;
}

}  // namespace lapline
