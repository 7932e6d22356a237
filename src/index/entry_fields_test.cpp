// Tests of the line fields of the tables: their text and the order of the numbers they show.
#include "index/entry_fields.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

int Sign(int n) {
  return (n > 0) - (n < 0);
}

}  // namespace

TEST(LineFields, FiveColumnsRightAlignedAndEveryDigitOfALongerNumber) {
  EXPECT_EQ(LineField(7), "    7");
  EXPECT_EQ(LineField(99999), "99999");
  EXPECT_EQ(LineField(123456), "123456");
}

TEST(LineFields, OrderedByTheNumbersTheyShow) {
  struct Case {
    std::string_view a, b;
    int order;  // the sign of CompareLineFields(a, b)
  };
  const Case cases[] = {
      {"    7", "   12", -1},
      {"   12", "    7", 1},
      {"99999", "100000", -1},  // past 99,999 the field is one column wider, not a smaller text
      {"100000", "99999", 1},
      {"    1", "100000", -1},
      {"123456", "123457", -1},
      {"999999", "1000000", -1},
      {"100000", "100000", 0},
      {"", "    1", -1},  // an empty field comes first
      {"", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sign(CompareLineFields(c.a, c.b)), c.order) << "\"" << c.a << "\" \"" << c.b << "\"";
}
