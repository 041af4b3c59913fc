// The player's records in the store: kept, beaten and not beaten, and kept across a restart.
#include <gtest/gtest.h>

#include "platform/store/Store.h"
#include "race/RaceRecords.h"
#include "state/RaceReset.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// Times go in as seconds and are kept in the store as whole milliseconds, under keys built from
// track, mode and laps. Submitting or holding a time reports which records it beat, and the tests
// check that answer against the stored integers. Every test gets its own world from the fixture
// and counts on finding no records in it. The time conversions need no store and are tested
// without the fixture.
class RaceRecordsTest : public ::testing::Test {
 protected:
  test::TestWorld world;
};

TEST_F(RaceRecordsTest, KeysNameTrackModeAndLaps) {
  EXPECT_EQ(RaceRecords::raceKey(3, "season", 3), "BestRaceMs.T3.season.L3");
  EXPECT_EQ(RaceRecords::lapKey(7, "knockout", 12), "BestLapMs.T7.knockout.L12");
  EXPECT_EQ(RaceRecords::trackLapKey(2), "BestLapMs.T2");
}

TEST_F(RaceRecordsTest, OnlyABetterTimeReplacesTheRecord) {
  // The rows run in order on one store, so each is judged against what the rows before it left. In
  // the fourth, 126.00 loses to 125100 while 39.98 beats 40500, so only the lap changes.
  struct Step {
    const char* what;
    std::optional<float> race, lap;
    bool raceBeaten, lapBeaten;
    int storedRaceMs, storedLapMs;
  } steps[] = {
      {"the first race sets both", 125.10f, 40.50f, true, true, 125100, 40500},
      {"slower in both: nothing changes", 130.00f, 41.00f, false, false, 125100, 40500},
      {"equal is not a record", 125.10f, 40.50f, false, false, 125100, 40500},
      {"a faster lap alone", 126.00f, 39.98f, false, true, 125100, 39980},
      {"an unfinished race brings only its lap", std::nullopt, 39.00f, false, true, 125100, 39000},
      {"a faster race alone", 120.02f, 39.50f, true, false, 120020, 39000},
  };
  for (const Step& s : steps) {
    RaceRecords::Beaten b = RaceRecords::submit(1, "season", 3, s.race, s.lap);
    EXPECT_EQ(b.race, s.raceBeaten) << s.what;
    EXPECT_EQ(b.lap, s.lapBeaten) << s.what;
    EXPECT_EQ(Store::getInt("BestRaceMs.T1.season.L3"), s.storedRaceMs) << s.what;
    EXPECT_EQ(Store::getInt("BestLapMs.T1.season.L3"), s.storedLapMs) << s.what;
  }
}

TEST_F(RaceRecordsTest, RecordsAreKeptApartByModeAndLapsButTheTrackLapIsShared) {
  RaceRecords::submit(4, "season", 3, 100.0f, 30.0f);
  // 31.0 is the first lap kept for this mode, yet the track's shared lap already stands at 30000,
  // so that one is not beaten.
  RaceRecords::Beaten pvp = RaceRecords::submit(4, "pvp", 3, 110.0f, 31.0f);
  EXPECT_TRUE(pvp.race);  // the first one-against-one race on the track
  EXPECT_FALSE(pvp.trackLap);
  RaceRecords::Beaten five = RaceRecords::submit(4, "season", 5, 170.0f, 29.0f);
  EXPECT_TRUE(five.race);
  EXPECT_TRUE(five.trackLap);
  EXPECT_EQ(Store::getInt("BestLapMs.T4"), 29000);
  EXPECT_EQ(Store::getInt("BestRaceMs.T4.season.L3"), 100000);
  EXPECT_FALSE(Store::hasKey("BestRaceMs.T5.season.L3"));
}

TEST_F(RaceRecordsTest, NonsenseNeverBecomesARecord) {
  Store::setInt("BestLapMs.T2.season.L3", -5);  // a damaged value reads as no record
  EXPECT_FALSE(RaceRecords::best("BestLapMs.T2.season.L3"));
  // The lap counts although the race time is refused: each is judged by itself, and the stored -5
  // is not taken as a time to beat.
  RaceRecords::Beaten b = RaceRecords::submit(2, "season", 3, 0.0f, 31.5f);
  EXPECT_FALSE(b.race);
  EXPECT_TRUE(b.lap);
  EXPECT_FALSE(RaceRecords::submit(0, "season", 3, 50.0f, 20.0f).race);  // not a track
  EXPECT_FALSE(RaceRecords::submit(1, "season", 3, NAN, std::nullopt).race);
  // A refused time must leave no key at all, not even one holding zero.
  EXPECT_FALSE(Store::hasKey("BestRaceMs.T1.season.L3"));
}

// Held records are read at once and written only when asked, and only where they still beat
// the store: a record never goes down.
TEST_F(RaceRecordsTest, HeldRecordsAreReadAtOnceAndWrittenWhenTheirFilesAre) {
  RaceRecords::submit(5, "pvp", 3, 100.0f, 30.0f);
  const RaceRecords::Beaten b = RaceRecords::hold(5, "pvp", 3, 99.0f, 31.0f);
  EXPECT_TRUE(b.race);
  EXPECT_FALSE(b.lap);
  EXPECT_EQ(RaceRecords::best("BestRaceMs.T5.pvp.L3").value_or(0), 99.0f);
  EXPECT_EQ(Store::getInt("BestRaceMs.T5.pvp.L3"), 100000) << "not written before its files";
  // 99.5 would beat the stored 100000 but not the held 99000.
  EXPECT_FALSE(RaceRecords::hold(5, "pvp", 3, 99.5f, std::nullopt).race) << "judged against the held record";
  Store::setInt("BestRaceMs.T5.pvp.L3", 98000);  // a faster one came in meanwhile
  // The held 99000 no longer beats the stored 98000, so it is dropped.
  RaceRecords::writeHeld();
  EXPECT_EQ(Store::getInt("BestRaceMs.T5.pvp.L3"), 98000);
  EXPECT_EQ(Store::getInt("BestLapMs.T5.pvp.L3"), 30000);
  RaceRecords::hold(5, "pvp", 3, 97.0f, std::nullopt);
  RaceRecords::writeHeld();
  EXPECT_EQ(Store::getInt("BestRaceMs.T5.pvp.L3"), 97000);
  RaceRecords::writeHeld();  // nothing held: nothing written
  EXPECT_EQ(Store::getInt("BestRaceMs.T5.pvp.L3"), 97000);
}

TEST_F(RaceRecordsTest, TheRaceResetLeavesTheRecordsAlone) {
  RaceRecords::submit(1, "knockout", 2, 61.24f, 30.12f);
  RaceReset::perform();
  // The float comes back exactly after being stored as 61240 milliseconds.
  EXPECT_EQ(RaceRecords::best("BestRaceMs.T1.knockout.L2").value_or(0), 61.24f);
  EXPECT_EQ(Store::getInt("BestLapMs.T1.knockout.L2"), 30120);
}

TEST(RaceRecordsText, TimesReadAsMinutesSecondsHundredths) {
  EXPECT_EQ(RaceRecords::timeText(0), "00:00.00");
  // Hundredths are cut, since rounding 59999 up would show a full minute.
  EXPECT_EQ(RaceRecords::timeText(59999), "00:59.99");
  EXPECT_EQ(RaceRecords::timeText(125100), "02:05.10");
  // 6000000 / 60000 gives 100 minutes: the field grows past two digits and nothing carries into
  // hours.
  EXPECT_EQ(RaceRecords::timeText(6000000), "100:00.00");
  EXPECT_EQ(RaceRecords::toMs(41.24f), 41240);  // a step-multiple time loses nothing
}

}  // namespace
}  // namespace lapline
