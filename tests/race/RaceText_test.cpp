#include <gtest/gtest.h>

#include <limits>

#include "race/FormatSecondsScript.h"
#include "race/RaceText.h"

using namespace lapline;

TEST(FormatSeconds, TableOfEdges) {
  struct Row { float in; const char* want; };
  const Row rows[] = {
      {0.0f, "00:00.00"},
      {59.999f, "00:59.99"},      // a thousandth below a minute: hundredths cut, not rounded up
      {60.0f, "01:00.00"},
      {65.3f, "01:05.30"},
      {6000.0f, "100:00.00"},     // minutes are not capped
      {-65.2f, "-01:-05.-19"},    // each field keeps its sign; -6519.9995 truncates toward zero
      {std::numeric_limits<float>::quiet_NaN(), "00:00.00"},  // bad input never crashes
  };
  for (const auto& r : rows) EXPECT_EQ(FormatSecondsScript::format(r.in), r.want) << r.in;
  EXPECT_EQ(FormatSecondsScript::format(1e30f).substr(0, 3), "153");  // saturates, stays text
}

TEST(RaceText, PenaltyPattern) {
  struct Row { float in; const char* want; };
  const Row rows[] = {
      {0.0f, "00:00"},
      {7.6f, "00:08"},       // rounded to whole seconds
      {7.4f, "00:07"},
      {2.5f, "00:03"},       // halves away from zero
      {75.2f, "00:75"},      // the colon does not separate minutes
      {123.0f, "01:23"},
      {12345.0f, "123:45"},  // five digits and more from ten thousand on
      {-7.6f, "-00:08"},
  };
  for (const auto& r : rows) EXPECT_EQ(RaceText::penalty(r.in), r.want) << r.in;
}

TEST(RaceText, TruncateSaturates) {
  EXPECT_EQ(RaceText::truncateToInt(59.9), 59);
  EXPECT_EQ(RaceText::truncateToInt(-1.5), -1);
  EXPECT_EQ(RaceText::truncateToInt(1e20), std::numeric_limits<int>::max());
  EXPECT_EQ(RaceText::truncateToInt(-1e20), std::numeric_limits<int>::min());
}
