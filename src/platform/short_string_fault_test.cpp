// Counted strings whose length byte is larger than they hold, as read from a damaged record
// file: every operation stays inside the string.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/short_string.h"

namespace {

// A ShortString<5> whose bytes say "length 200" and hold "abcde".
ShortString<5> Damaged() {
  const unsigned char bytes[6] = {200, 'a', 'b', 'c', 'd', 'e'};
  ShortString<5> s;
  static_assert(sizeof(s) == sizeof(bytes));
  std::memcpy(static_cast<void*>(&s), bytes, sizeof(bytes));
  return s;
}

}  // namespace

TEST(DamagedShortString, ReadsAsFull) {
  ShortString<5> s = Damaged();
  EXPECT_EQ(s.length(), 5);
  EXPECT_EQ(s.view(), "abcde");
  EXPECT_EQ(s.str(), "abcde");
  EXPECT_EQ(s.at(5), 'e');
  EXPECT_EQ(s.at(6), 0);
  EXPECT_EQ(s.copy(4, 100), "de");
  EXPECT_EQ(s.copy(6, 1), "");
  ShortString<32> wider = s;
  EXPECT_EQ(wider.view(), "abcde");
}

TEST(DamagedShortString, ChangesStayInside) {
  ShortString<5> s = Damaged();
  s.append("xyz");
  EXPECT_EQ(s.view(), "abcde");
  s = Damaged();
  s.erase(2, 2);
  EXPECT_EQ(s.view(), "ade");
  s = Damaged();
  s.insert("Z", 100);
  EXPECT_EQ(s.view(), "abcde");
  s = Damaged();
  s.insert("Z", 1);
  EXPECT_EQ(s.view(), "Zabcd");
}
