// The perfect hash finds exactly the words of its table, whatever their length.
#include "source/keyword_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lengths on both sides of the 4-, 8- and 16-byte loads, words that differ only in a middle
// byte, in the last byte, by a prefix, or beyond the sixteenth byte.
const std::vector<std::string_view> kWords = {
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
// Near misses of those words.
const std::vector<std::string_view> kOthers = {"",
                                               "B",
                                               "AC",
                                               "ABE",
                                               "ABCF",
                                               "ABCDEF",
                                               "ABCDEFGJ",
                                               "ABCDEFGHK",
                                               "ABCDEFGHIJKLMNOR",
                                               "ABCDEFGHIJKLMNOPR",
                                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0124",
                                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ_01234",
                                               std::string_view("AB\0", 3),
                                               "ab"};

}  // namespace

TEST(KeywordHash, FindsEveryWordAndNothingElse) {
  KeywordHash hash(kWords, 7);
  for (size_t i = 0; i < kWords.size(); ++i)
    EXPECT_EQ(hash.Find(kWords[i]), 7 + int(i)) << kWords[i];
  for (std::string_view other : kOthers) EXPECT_EQ(hash.Find(other), 0) << other;
}

TEST(KeywordHash, FindsAWordOfUpToSixteenBytesByItsKey) {
  // The key as a scanner has it: bytes 1-8 and 9-16 as little-endian numbers, zeros after the
  // word's end.
  auto find = [](const KeywordHash& hash, std::string_view word) {
    uint64_t half[2] = {0, 0};
    for (size_t i = 0; i < word.size(); ++i)
      half[i / 8] |= uint64_t(uint8_t(word[i])) << (8 * (i % 8));
    return hash.FindKey(half[0], half[1], uint32_t(word.size()));
  };
  KeywordHash hash(kWords, 7);
  for (size_t i = 0; i < kWords.size(); ++i) {
    if (kWords[i].size() > 16) continue;
    EXPECT_EQ(find(hash, kWords[i]), 7 + int(i)) << kWords[i];
  }
  for (std::string_view other : kOthers) {
    if (other.empty() || other.size() > 16) continue;
    EXPECT_EQ(find(hash, other), 0) << other;
  }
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
