// Tests of the time and date texts.
#include "common/time_texts.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(TimeTexts, TwoDigitsTimeAndDate) {
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(12), "12");
  // A number past 99 keeps all its digits.
  EXPECT_EQ(TwoDigits(1989), "1989");
  Clock clock;
  clock.fixed = true;
  // A fixed time makes both texts repeatable; the four-digit year comes through DateText uncut.
  clock.fixedTime = ClockTime{1989, 3, 5, 9, 5, 3, 99};
  EXPECT_EQ(TimeText(clock), "09:05:03");
  EXPECT_EQ(DateText(clock), "03-05-1989");
}

}  // namespace
