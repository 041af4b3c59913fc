/*
 * Keeps the quality preset in the store and lowers it when frames run slow. frame() gathers frame
 * times until a stretch is full, then judges their median and hands the outcome to change(), which
 * begins the next stretch. The store is consulted on each call, so a choice the player makes
 * mid-run takes over from the measuring.
 */
#include "platform/render/QualityChoice.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace lapline {

std::optional<QualityPreset> QualityStore::stored() {
  if (!Store::hasKey(kKey)) return std::nullopt;
  switch (Store::getInt(kKey)) {
    case 1: return QualityPreset::Low;
    case 2: return QualityPreset::Medium;
    case 3: return QualityPreset::High;
    default: return std::nullopt;
  }
}

bool QualityStore::chosenByPlayer() { return stored() && Store::getInt(kByPlayerKey) == 1; }

void QualityStore::storePlayers(QualityPreset p) {
  Store::setInt(kKey, static_cast<int>(p) + 1);
  Store::setInt(kByPlayerKey, 1);
  RenderQuality::apply(p);
}

// Only stores; unlike storePlayers() it leaves applying the preset to the caller.
bool QualityStore::storeAutomatic(QualityPreset p) {
  if (chosenByPlayer()) return false;
  Store::setInt(kKey, static_cast<int>(p) + 1);
  Store::setInt(kByPlayerKey, 0);
  return true;
}

QualityChooser::QualityChooser(double periodS) {
  // Floored at a 60 Hz frame, so a 144 Hz display is still judged by about 18.3 ms to keep up and
  // 22.5 ms to fall behind.
  const double period = std::max(periodS, 1.0 / 60);
  keepsUpS_ = kKeepsUp * period;
  behindS_ = kBehind * period;
  const std::optional<QualityPreset> s = QualityStore::stored();
  preset_ = s.value_or(QualityPreset::High);
  trying_ = !s;
  frozen_ = QualityStore::chosenByPlayer();
}

bool QualityChooser::change(QualityPreset to) {
  // Cleared even when the preset stays, since frame() passes preset_ itself to start a new
  // stretch; only a real change adds settling time.
  counted_ = 0;
  frames_.clear();
  if (to == preset_) return false;
  settle_ = kSettleS;
  preset_ = to;
  return true;
}

bool QualityChooser::frame(double seconds) {
  if (frozen_ || QualityStore::chosenByPlayer()) {
    // The player chose (perhaps in this run's settings): that stands.
    frozen_ = true;
    if (std::optional<QualityPreset> s = QualityStore::stored(); s && *s != preset_) return change(*s);
    return false;
  }
  if (seconds >= kIgnoredFrameS || seconds <= 0) return false;
  if (settle_ > 0) {
    settle_ -= seconds;
    return false;
  }
  frames_.push_back(seconds);
  counted_ += seconds;
  if (counted_ < (trying_ ? kTrialS : kWatchS)) return false;
  std::vector<double> sorted = frames_;
  // The median lets a few slow frames pass without costing a preset.
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double median = sorted[sorted.size() / 2];
  const bool lowest = preset_ == QualityPreset::Low;
  const QualityPreset lower = lowest ? preset_ : static_cast<QualityPreset>(static_cast<int>(preset_) - 1);
  if (trying_) {
    // Low is accepted however slow it runs, as nothing lies below it. Presets rejected on the way
    // are not stored, so a trial cut short starts again from High.
    if (median <= keepsUpS_ || lowest) {
      trying_ = false;
      QualityStore::storeAutomatic(preset_);
      Log::info(std::string("quality: ") + RenderQuality::name(preset_) + " chosen (a frame takes " +
                std::to_string(static_cast<int>(median * 1000 + 0.5)) + " ms)");
      return change(preset_);
    }
    return change(lower);
  }
  if (median > behindS_ && !lowest) {
    QualityStore::storeAutomatic(lower);
    Log::info(std::string("quality: ") + RenderQuality::name(lower) + " chosen, the frames fell behind (" +
              std::to_string(static_cast<int>(median * 1000 + 0.5)) + " ms)");
    return change(lower);
  }
  return change(preset_);
}

}  // namespace lapline
