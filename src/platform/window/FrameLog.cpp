/*
 * Measures a frame as a run of phases and reports the slow ones. begin() takes the time and a copy
 * of the renderer's work counters, phase() closes the stretch since the previous mark, and end()
 * takes the total, prints a line when it is over the threshold and shows how far the counters
 * moved. end() also counts the frame in a histogram of whole milliseconds, which summary() reads
 * its percentiles from. The calls must come in that order, because end() measures from the latest
 * begin().
 */
#include "platform/window/FrameLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/scene/Scene.h"

namespace lapline {
namespace {

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string count(int n, const char* one) {
  std::string s = std::to_string(n);
  s += ' ';
  s += one;
  if (n != 1) s += 's';
  return s;
}

}  // namespace

// The whole text must be a number: "16.7" gives 16.7, while "16ms" stops the parse at the m and
// gives 0, which means off.
double FrameLog::thresholdFromEnvironment() {
  const char* v = std::getenv("LAPLINE_FRAME_LOG");
  if (!v || !*v) return 0;
  char* end = nullptr;
  const double t = std::strtod(v, &end);
  return end && *end == '\0' && t > 0 ? t : 0;
}

void FrameLog::begin() {
  if (!on()) return;
  start_ = last_ = Clock::now();
  phases_.clear();
  before_ = gl::glWork();
}

void FrameLog::phase(const char* name) {
  if (!on()) return;
  const Clock::time_point now = Clock::now();
  phases_.emplace_back(name, ms(now - last_));
  last_ = now;
}

double FrameLog::end(const Scene* scene) {
  if (!on()) return 0;
  ++frame_;
  const Clock::time_point now = Clock::now();
  const bool newScene = scene && scene->serial() != sceneSerial_;
  if (newScene) {
    sceneSerial_ = scene->serial();
    // The scene's clock starts where this frame began, so its first frame reads 0.00 s. A frame
    // with a null scene leaves the clock of the scene before it running.
    sceneStart_ = start_;
  }
  const double total = ms(now - start_);
  // Lengths round up, so 16.2 ms counts in slot 17, and anything above 1000 ms goes into slot
  // 1000, the last.
  ++byMs_[std::min<size_t>(byMs_.size() - 1, static_cast<size_t>(std::ceil(total)))];
  const double intoScene = ms(start_ - sceneStart_) / 1000.0;
  const bool settled = !newScene && intoScene >= 1.0;
  // Taken before the threshold test, so the worst is known even when no frame was slow enough for
  // a line.
  if (settled) worstAfterFirstSecond_ = std::max(worstAfterFirstSecond_, total);
  if (total <= thresholdMs_) return total;
  if (settled) ++slowAfterFirstSecond_;
  const gl::GlWork& w = gl::glWork();
  std::string line = "frame " + std::to_string(frame_) + " in " + (scene ? scene->name() : std::string("no scene"));
  char buf[96];
  std::snprintf(buf, sizeof buf, ", %.2f s into the scene%s: %.1f ms (", intoScene, newScene ? " (its first frame)" : "", total);
  line += buf;
  for (size_t i = 0; i < phases_.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%s %.1f", i ? ", " : "", phases_[i].first, phases_[i].second);
    line += buf;
  }
  line += "); built in the frame: " + count(w.programsInFrame - before_.programsInFrame, "program") +
          "; ahead: " + count(w.programsAhead - before_.programsAhead, "program") + ", " +
          count(w.programsStored - before_.programsStored, "stored program") + "; " +
          count(w.modelsLoaded - before_.modelsLoaded, "model") + "; " + count(w.targetsMade - before_.targetsMade, "target");
  std::fprintf(stderr, "lapline: %s\n", line.c_str());
  return total;
}

std::string FrameLog::summary() const {
  uint64_t frames = 0;
  for (uint32_t n : byMs_) frames += n;
  // Walks the slots until the running count passes the fraction p of the frames: of 100 frames, p
  // = 0.5 gives the slot that holds the 51st shortest. With no frames nothing passes 0 and the
  // result is 0.
  auto percentile = [&](double p) {
    uint64_t seen = 0;
    for (size_t i = 0; i < byMs_.size(); ++i)
      if ((seen += byMs_[i]) > static_cast<uint64_t>(static_cast<double>(frames) * p)) return static_cast<int>(i);
    return 0;
  };
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "%llu frames: median %d ms, p99 %d ms; after a scene's first second the worst %.1f ms and %d over %.0f ms",
                static_cast<unsigned long long>(frames), percentile(0.5), percentile(0.99), worstAfterFirstSecond_,
                slowAfterFirstSecond_, thresholdMs_);
  return buf;
}

}  // namespace lapline
