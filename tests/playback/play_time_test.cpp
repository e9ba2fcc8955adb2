/*
 * Checks that PlayTimeText writes seconds as MM:SS below an hour and H:MM:SS from an hour on, with
 * negative and NaN times as 00:00 and an infinite time kept short.
 */
#include "playback/play_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace playback {
namespace {

TEST(PlayTimeTextTest, MinutesUnderAnHourAndHoursFromThereOn) {
  // Fractions are dropped, not rounded: 59.9 gives 00:59 and 3599.999 stays 59:59 rather than
  // reaching the hour.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},        {0.99, "00:00"},
      {5, "00:05"},        {59.9, "00:59"},
      {60, "01:00"},       {754.6, "12:34"},
      {3599.999, "59:59"}, {3600, "1:00:00"},
      {3723, "1:02:03"},   {36000 + 59 * 60 + 59, "10:59:59"},
      {-3, "00:00"},       {std::numeric_limits<double>::quiet_NaN(), "00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayTimeText(c.seconds), c.text) << c.seconds;
}

TEST(PlayTimeTextTest, AnEndlessTimeStaysAShortText) {
  const std::string text = PlayTimeText(std::numeric_limits<double>::infinity());
  // Only a length bound is checked; the exact text for an infinite time is left open.
  EXPECT_LT(text.size(), 24u) << text;
}

}  // namespace
}  // namespace playback
