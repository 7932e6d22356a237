// Tests of the field-width texts: right-aligned numbers, padding on either side.
#include "platform/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>

// Checks number and padding texts against literal strings. A whole number or count goes through
// two routes that must agree: a Format function returning a string, and a Put function that writes
// into the caller's buffer and returns the end, so the text is the range from line to end.
// PutLineNumber and PutFiveColumns have literal tables too, then are swept against FormatInt at
// width 5, which makes those sweeps depend on FormatInt being right. A width is a minimum: 123456
// at width 2 stays whole.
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
               // Each count of digits, at its edges.
               {9, 5, "    9"},
               {10, 5, "   10"},
               {99, 5, "   99"},
               {100, 5, "  100"},
               {999, 5, "  999"},
               {1000, 5, " 1000"},
               {9999, 5, " 9999"},
               {10000, 5, "10000"},
               {99999, 5, "99999"},
               {100000, 5, "100000"},
               {-10000, 5, "-10000"},
               {-9999, 5, "-9999"},
               {999999999999999999, 0, "999999999999999999"},
               {1000000000000000000, 0, "1000000000000000000"},
               {LLONG_MIN, 1, "-9223372036854775808"},
               {LLONG_MAX, 0, "9223372036854775807"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatInt(c.value, c.width), c.text) << c.value;
    // The longest text in the table is LLONG_MIN with 20 characters, so 32 bytes suffice; a case
    // with a wider field may need a larger buffer.
    char line[32];
    char* end = PutInt(line, c.value, c.width);
    EXPECT_EQ(std::string(line, end), c.text) << c.value;
  }
}

// The values are doubles: 1e20 is beyond long long, yet its 21 digits must come out whole, with
// two blanks before them at width 23. 2.5 gives 2, so this half does not round up.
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

// A width below the text's length, even a negative one, adds nothing and cuts nothing: "abc" stays
// "abc" at 2 and at -1.
TEST(Format, Padding) {
  EXPECT_EQ(PadLeft("abc", 5), "  abc");
  EXPECT_EQ(PadLeft("abc", 2), "abc");
  EXPECT_EQ(PadLeft("", 0), "");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("abc", -1), "abc");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(-2), "");
}

TEST(Format, LineNumbersInFiveColumnsOrTheirOwnWidth) {
  // Besides the edges of the digit counts, 909, 10203 and 1000008 hold inner zeros that must not
  // turn into blanks or vanish. 4294967295 is the largest uint32_t.
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "    0"},
      {7, "    7"},
      {10, "   10"},
      {99, "   99"},
      {100, "  100"},
      {909, "  909"},
      {1000, " 1000"},
      {9999, " 9999"},
      {10000, "10000"},
      {10203, "10203"},
      {99999, "99999"},
      {100000, "100000"},
      {1000008, "1000008"},
      {9999999, "9999999"},
      {10000000, "10000000"},
      {99999999, "99999999"},
      {100000000, "100000000"},
      {4294967295, "4294967295"},
  };
  for (const auto& [value, text] : cases) {
    char line[24];
    char* end = PutLineNumber(line, value);
    EXPECT_EQ(std::string(line, end), text) << value;
  }
  // Every number up to a few million as the general field gives it.
  for (uint32_t value = 0; value < 3000000; ++value) {
    char line[24];
    char* end = PutLineNumber(line, value);
    // ASSERT ends the test at the first mismatch, where EXPECT could report millions.
    ASSERT_EQ(std::string(line, end), FormatInt(value, 5)) << value;
  }
}
// The cases stop at 99999, the largest number that five columns hold, and settle nothing about
// larger ones.
TEST(Format, FiveColumnsForLineNumbersBelow100000) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "    0"},     {7, "    7"},     {10, "   10"},    {99, "   99"},
      {100, "  100"},   {909, "  909"},   {1000, " 1000"},  {9999, " 9999"},
      {10000, "10000"}, {10203, "10203"}, {99999, "99999"},
  };
  for (const auto& [value, text] : cases) {
    char line[16];
    char* end = PutFiveColumns(line, value);
    EXPECT_EQ(std::string(line, end), text) << value;
  }
  // Every number of the range as the general field gives it.
  for (uint32_t value = 0; value < 100000; ++value) {
    char line[16];
    char* end = PutFiveColumns(line, value);
    ASSERT_EQ(std::string(line, end), FormatInt(value, 5)) << value;
  }
}
