// Tests of the field-width texts: right-aligned numbers, padding on either side.
#include "platform/format.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Format, WholeNumbersRightAligned) {
  struct Case {
    long long value;
    int width;
    const char* text;
  } cases[] = {{42, 5, "   42"},
               {-7, 3, " -7"},
               {123456, 2, "123456"},
               {0, 0, "0"},
               {0, 1, "0"},
               {LLONG_MIN, 1, "-9223372036854775808"},
               {LLONG_MAX, 0, "9223372036854775807"}};
  for (const Case& c : cases) EXPECT_EQ(FormatInt(c.value, c.width), c.text) << c.value;
}

TEST(Format, CountsHaveNoDecimals) {
  EXPECT_EQ(FormatCount(12, 5), "   12");
  EXPECT_EQ(FormatCount(99999, 5), "99999");
  EXPECT_EQ(FormatCount(123456, 5), "123456");
  EXPECT_EQ(FormatCount(-3, 5), "   -3");
  EXPECT_EQ(FormatCount(1e20, 3), "100000000000000000000");
}

TEST(Format, Padding) {
  EXPECT_EQ(PadLeft("abc", 5), "  abc");
  EXPECT_EQ(PadLeft("abc", 2), "abc");
  EXPECT_EQ(PadLeft("", 0), "");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("abc", -1), "abc");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(-2), "");
}
