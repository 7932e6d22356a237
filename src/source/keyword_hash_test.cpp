// The perfect hash finds exactly the words of its table, whatever their length.
#include "source/keyword_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KeywordHash, FindsEveryWordAndNothingElse) {
  // Lengths on both sides of the 4-, 8- and 16-byte loads, words that differ only in a middle
  // byte, in the last byte, by a prefix, or beyond the sixteenth byte.
  std::vector<std::string_view> words = {
      "A",
      "AB",
      "ABC",
      "ABD",
      "ADC",
      "ABCD",
      "ABCE",
      "ABXD",
      "ABCDEFG",
      "ABCDXFG",
      "ABCDEFGH",
      "ABCDEFGI",
      "ABCDEFGHI",
      "ABCDEFGHJ",
      "ABCDXFGHI",
      "ABCDEFGHIJKLMNOP",
      "ABCDEFGHIJKLMNOQ",
      "ABCDEFGHIJKLMNOPQ",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123",
  };
  KeywordHash hash(words, 7);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(hash.Find(words[i]), 7 + int(i)) << words[i];
  for (std::string_view other : std::initializer_list<std::string_view>{
           "", "B", "AC", "ABE", "ABCF", "ABCDEF", "ABCDEFGJ", "ABCDEFGHK", "ABCDEFGHIJKLMNOR",
           "ABCDEFGHIJKLMNOPR", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0124",
           "ABCDEFGHIJKLMNOPQRSTUVWXYZ_01234", std::string_view("AB\0", 3), "ab"})
    EXPECT_EQ(hash.Find(other), 0) << other;
}

TEST(KeywordHash, ManyGeneratedWords) {
  std::vector<std::string> store;
  for (int i = 0; i < 3000; ++i) store.push_back("W" + std::to_string(i * 7919 % 100003));
  std::vector<std::string_view> words(store.begin(), store.end());
  KeywordHash hash(words, 1);
  for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(hash.Find(words[i]), 1 + int(i));
  EXPECT_EQ(hash.Find("W100004"), 0);
  EXPECT_EQ(hash.Find("X0"), 0);
}
