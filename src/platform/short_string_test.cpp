// Counted strings: cut on assignment, 1-based positions, byte order with a prefix first.
#include "platform/short_string.h"

#include <gtest/gtest.h>

// Exercises the edges of counted strings: text over the limit is dropped without an error,
// positions outside the text read as 0, and bytes compare as unsigned.
TEST(ShortString, AssignmentKeepsTheFirstNBytes) {
  ShortString<4> s = "abcdef";
  EXPECT_EQ(s.view(), "abcd");
  ShortString<64> path(std::string(70, 'x'));
  EXPECT_EQ(path.length(), 64);
  Line line = std::string(300, 'y');
  EXPECT_EQ(line.length(), 255);
}

TEST(ShortString, PositionsAreOneBased) {
  Word w = "HELLO";
  EXPECT_EQ(w.at(1), 'H');
  EXPECT_EQ(w.at(5), 'O');
  EXPECT_EQ(w.at(0), 0);
  EXPECT_EQ(w.at(6), 0);
  EXPECT_EQ(w.copy(2, 3), "ELL");
  // A count running past the end is clipped: only positions 4 and 5 exist.
  EXPECT_EQ(w.copy(4, 10), "LO");
  w.erase(2, 2);
  EXPECT_EQ(w.view(), "HLO");
  w.insert("EL", 2);
  EXPECT_EQ(w.view(), "HELLO");
}

TEST(ShortString, AppendAndInsertStopAtTheLimit) {
  ShortString<5> s = "abc";
  s += "defg";
  EXPECT_EQ(s.view(), "abcde");
  // The string is already full, so inserting two bytes in front pushes "de" off the end.
  s.insert("XY", 1);
  EXPECT_EQ(s.view(), "XYabc");
  s.prepend("12");
  EXPECT_EQ(s.view(), "12XYa");
  s.prepend("123456");
  EXPECT_EQ(s.view(), "12345");
  ShortString<5> t;
  t.prepend("  ");
  EXPECT_EQ(t.view(), "  ");
}

TEST(ShortString, ComparesBytesWithAPrefixFirst) {
  EXPECT_LT(CompareBytes("MAIN", "Main"), 0);  // capitals before small letters
  EXPECT_LT(CompareBytes("AB", "ABC"), 0);
  // The literal is split because \xfe would otherwise take the A as another hex digit. As signed
  // char, 0xFE would be -2 and sort before 'Z'.
  EXPECT_GT(CompareBytes("\xfe"
                         "A",
                         "ZZZ"),
            0);  // bytes above 127 sort last
  EXPECT_EQ(CompareBytes("", ""), 0);
  EXPECT_TRUE(Word("ABC") < Word("ABD"));
}
