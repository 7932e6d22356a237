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
  for (const Case& c : cases) {
    EXPECT_EQ(FormatInt(c.value, c.width), c.text) << c.value;
    char line[32];
    char* end = PutInt(line, c.value, c.width);
    EXPECT_EQ(std::string(line, end), c.text) << c.value;
  }
}

TEST(Format, CountsHaveNoDecimals) {
  struct Case {
    double value;
    int width;
    const char* text;
  } cases[] = {{12, 5, "   12"},
               {99999, 5, "99999"},
               {123456, 5, "123456"},
               {-3, 5, "   -3"},
               {2.5, 3, "  2"},
               {1e20, 3, "100000000000000000000"},
               {1e20, 23, "  100000000000000000000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCount(c.value, c.width), c.text) << c.value;
    char line[96];
    char* end = PutCount(line, c.value, c.width);
    EXPECT_EQ(std::string(line, end), c.text) << c.value;
  }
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
