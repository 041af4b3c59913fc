/*
 * Checks how the stored integer UnlockedLevel opens the menu's tracks, by setting it in the Store
 * before or after the scene loads and then reading each track's lock object and button. The last
 * test also breaks one reference to see how far the opening gets.
 */
#include "state/PrefsUnlock.h"

#include <gtest/gtest.h>

#include "menu/MenuFixture.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

namespace lapline::test {
namespace {

class PrefsUnlockTest : public MenuFixture {
 protected:
  // The highest track k such that tracks 2..k are open and k+1..7 locked; -1 if mixed.
  int openUpTo() {
    int last = 1;
    for (int k = 2; k <= 7; ++k) {
      std::string t = "/Canvas/SelectTrack/Track" + std::to_string(k);
      bool open = !obj(t + "/Lock").activeSelf() && obj(t).getComponent<Button>()->interactable;
      bool locked = obj(t + "/Lock").activeSelf() && !obj(t).getComponent<Button>()->interactable;
      // Tracks must open without a gap: with 2 and 3 open and 4 locked, last stays 3, but an open
      // 5 after that is neither next in line nor locked, so the result is -1.
      if (open && last == k - 1) last = k;
      else if (!locked) return -1;
    }
    return last;
  }
};

TEST_F(PrefsUnlockTest, OpensTracksByTheExactStoredLevel) {
  struct Row {
    int stored, openUpTo;
  };
  // Values outside 2 to 7 open nothing, so 8 is not treated as 7.
  const Row rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 1}, {-1, 1}, {-7, 1}};
  for (const Row& r : rows) {
    fresh();
    Store::setInt("UnlockedLevel", r.stored);
    load(2);
    EXPECT_EQ(openUpTo(), r.openUpTo) << "stored " << r.stored;
    EXPECT_EQ(Store::getInt("UnlockedLevel"), r.stored);
  }
}

TEST_F(PrefsUnlockTest, WritesZeroWhenAbsentAndNeverLocksAgainInOneVisit) {
  load(1);
  EXPECT_TRUE(Store::hasKey("UnlockedLevel"));
  EXPECT_EQ(Store::getInt("UnlockedLevel"), 0);
  Store::setInt("UnlockedLevel", 5);
  world().frames(1);
  EXPECT_EQ(openUpTo(), 5);
  // Lowering the value must leave tracks 3 to 5 open.
  Store::setInt("UnlockedLevel", 2);
  world().frames(1);
  EXPECT_EQ(openUpTo(), 5);
}

TEST_F(PrefsUnlockTest, AMissingLockStopsAtThatTrack) {
  load(1);
  auto* gate = obj("/Menu").getComponent<PrefsUnlock>();
  gate->Lock3.clear();
  // Level 4 takes the opening through track 3, where the cleared reference stops it.
  Store::setInt("UnlockedLevel", 4);
  world().frames(1);
  // Track 2 opened before the failure; 3 and 4 stay locked.
  EXPECT_FALSE(obj("/Canvas/SelectTrack/Track2/Lock").activeSelf());
  EXPECT_FALSE(obj("/Canvas/SelectTrack/Track3").getComponent<Button>()->interactable);
  EXPECT_EQ(world().errorCount(), 1);
  EXPECT_TRUE(world().logged("PrefsUnlock on /Menu, onFrame: 'Lock3' is not set"));
}

}  // namespace
}  // namespace lapline::test
