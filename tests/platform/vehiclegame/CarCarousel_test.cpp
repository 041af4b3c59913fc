/*
 * Checks that the chosen car, its stored index and a showcase that can merely step forwards stay
 * in agreement. CarCarousel reads CurrentVehicle from the Store by the first frame, then Next and
 * Previous change the index, and onStep fires once per showcase step. A Probe counts those steps
 * as pings, so the expected count is the total forward distance travelled.
 */
#include "platform/vehiclegame/CarCarousel.h"

#include <gtest/gtest.h>

#include "platform/store/Store.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

namespace lapline::test {
namespace {

// Three cars; each forward step pings the probe that stands in for the showcase.
const char* kScene = R"({"objects": [
  {"name": "Showcase", "components": [{"type": "Probe", "id": "show"}]},
  {"name": "Label", "components": [{"type": "Text"}]},
  {"name": "Picker", "components": [{"type": "CarCarousel", "carNames": ["A", "B", "C"], "label": "/Label",
    "onStep": [{"target": "/Showcase", "type": "Probe", "op": "Ping"}]}]}
]})";

TEST(CarCarouselTest, StartsFromTheStoredCarClampedIntoTheList) {
  struct Row {
    int stored;  // -1000: absent
    int current;
    bool warned;
  };
  // An index outside the list is pulled to the nearest end and written back: 3 becomes 2 and -4
  // becomes 0, both with a warning.
  const Row rows[] = {{-1000, 0, false}, {2, 2, false}, {3, 2, true}, {-4, 0, true}};
  for (const Row& r : rows) {
    TestWorld w;
    // The store is filled before the scene loads so that the carousel finds the value when it
    // starts.
    if (r.stored != -1000) Store::setInt("CurrentVehicle", r.stored);
    Scene& s = w.loadText(kScene);
    w.frames(1);
    auto* c = s.find("/Picker")->getComponent<CarCarousel>();
    EXPECT_EQ(c->current(), r.current) << r.stored;
    EXPECT_EQ(Store::getInt("CurrentVehicle"), r.current) << r.stored;
    // The showcase stepped from its first car to the chosen one.
    EXPECT_EQ(s.find("/Showcase")->getComponent<Probe>()->pings, r.current) << r.stored;
    EXPECT_EQ(w.loggedContaining("outside the 3 cars"), r.warned) << r.stored;
  }
}

TEST(CarCarouselTest, StepsWrapAndKeepTheShowcaseInStep) {
  TestWorld w;
  Scene& s = w.loadText(kScene);
  w.frames(1);
  auto* c = s.find("/Picker")->getComponent<CarCarousel>();
  auto* show = s.find("/Showcase")->getComponent<Probe>();
  const int expected[] = {1, 2, 0};
  for (int e : expected) {
    c->Next();
    EXPECT_EQ(Store::getInt("CurrentVehicle"), e);
  }
  EXPECT_EQ(show->pings, 3);
  // From 0 back to 2 is (2 - 0 + 3) % 3 = 2 forward steps, taking the pings from 3 to 5.
  c->Previous();  // round the long way: two forward steps of the showcase
  EXPECT_EQ(c->current(), 2);
  EXPECT_EQ(show->pings, 5);
  EXPECT_EQ(s.find("/Label")->getComponent<Text>()->text, "C");
}

TEST(CarCarouselTest, ALargerShowcaseSkipsItsSpareCars) {
  TestWorld w;
  Scene& s = w.loadText(kScene);
  auto* c = s.find("/Picker")->getComponent<CarCarousel>();
  // Set before the first frame, so the carousel starts with the larger size.
  c->showcaseSize = 4;
  w.frames(1);
  auto* show = s.find("/Showcase")->getComponent<Probe>();
  // Cars 0, 1, 2 stand in showcase slots 0, 1, 2; from 2 back to 0 passes slot 3.
  struct Step {
    bool next;
    int current, pings;
  };
  // A move costs (target - current + 4) % 4 pings: 1, 1, then 2 for 2 to 0, 2 for 0 to 2, and 3
  // for 2 to 1, which add up to 9.
  for (Step st : {Step{true, 1, 1}, Step{true, 2, 2}, Step{true, 0, 4}, Step{false, 2, 6}, Step{false, 1, 9}}) {
    st.next ? c->Next() : c->Previous();
    EXPECT_EQ(c->current(), st.current);
    EXPECT_EQ(show->pings, st.pings) << st.current;
  }
}

TEST(CarCarouselTest, AnEmptyListWritesNothing) {
  TestWorld w;
  // With no cars there is no valid index to clamp to, so the stored 4 must survive both the start
  // and a Next.
  Store::setInt("CurrentVehicle", 4);
  Scene& s = w.loadText(R"({"objects": [{"name": "P", "components": [{"type": "CarCarousel"}]}]})");
  w.frames(1);
  s.find("/P")->getComponent<CarCarousel>()->Next();
  EXPECT_EQ(Store::getInt("CurrentVehicle"), 4);
  EXPECT_EQ(w.errorCount(), 0);
}

}  // namespace
}  // namespace lapline::test
