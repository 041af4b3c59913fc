/*
 * Checks that a source is heard at its own volume times the listener's master volume while it
 * plays, and at zero otherwise.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(AudioSourceTest, HeardVolumeIsSourceTimesMasterWhilePlaying) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "menuMusic", "loop": true, "volume": 1.5}]},
    {"name": "Click", "components": [{"type": "AudioSource", "playOnAwake": false, "volume": 0.5}]}]})");
  auto* music = s.find("/Music")->getComponent<AudioSource>();
  auto* click = s.find("/Click")->getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);  // stored clamped
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(click->isPlaying());
  // Zero because it is not playing, although its own volume is 0.5.
  EXPECT_FLOAT_EQ(click->audibleVolume(), 0.0f);
  AudioListener::setVolume(0.5f);
  click->play();
  // 0.5 from the source times 0.5 from the master.
  EXPECT_FLOAT_EQ(click->audibleVolume(), 0.25f);
  AudioListener::setVolume(-2.0f);
  // A negative master volume is stored as 0.
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
  s.find("/Music")->setActive(false);
  EXPECT_FALSE(music->isPlaying());
}

}  // namespace
}  // namespace lapline
