// Blank trimming: only character 32 is removed, and TrimBlanks trims the right end first, so
// a text over 255 characters keeps its leading blanks' room.
#include "listing/trim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TrimCase {
  std::string text, left, right, both;
};

TEST(Trim, RemovesBlanksOnly) {
  const std::vector<TrimCase> cases = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"abc", "abc", "abc", "abc"},
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
      {" \t x \t ", "\t x \t ", " \t x \t", "\t x \t"},
      {std::string("\0 x \0", 5), std::string("\0 x \0", 5), std::string("\0 x \0", 5),
       std::string("\0 x \0", 5)},
  };
  for (const TrimCase& c : cases) {
    EXPECT_EQ(TrimLeft(c.text).view(), c.left);
    EXPECT_EQ(TrimRight(c.text).view(), c.right);
    EXPECT_EQ(TrimBlanks(c.text).view(), c.both);
  }
}

TEST(Trim, ResultIsCutAt255) {
  std::string text = "  " + std::string(300, 'x') + "  ";
  EXPECT_EQ(TrimLeft(text).view(), std::string(255, 'x'));
  // TrimRight comes first and keeps 255 characters, two of them the leading blanks.
  EXPECT_EQ(TrimBlanks(text).view(), std::string(253, 'x'));
}

}  // namespace
