#include "lsp/text_encoding.h"

#include <gtest/gtest.h>

using namespace lsp;

namespace {

TEST(TextEncoding, BufferTextToTheCodePageOneBytePerCharacter) {
  TextEncoding cp850;
  ASSERT_TRUE(cp850.Load("cp850"));
  // é is 0x82 in code pages 437 and 850; € is not in 850; 😀 (past U+FFFF) is one character.
  EXPECT_EQ(cp850.ToCodePage("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80!"), "caf\x82 ? ?!");
  EXPECT_EQ(cp850.ToUtf8("caf\x82"), "caf\xc3\xa9");
  TextEncoding cp1252;
  ASSERT_TRUE(cp1252.Load("cp1252"));
  EXPECT_EQ(cp1252.ToCodePage("\xe2\x82\xac"), "\x80");
  EXPECT_FALSE(TextEncoding().Load("utf-8"));  // no code page of one byte per character
}

TEST(TextEncoding, ColumnsMoveApartOnlyPastTheBasicPlane) {
  // "é😀x": character columns 0 1 2 3 are UTF-16 columns 0 1 3 4.
  std::string line = "\xc3\xa9\xf0\x9f\x98\x80x";
  struct Case {
    uint32_t chars, units;
  } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {5, 6}};  // 5: past the end by two
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16FromCharColumn(line, c.chars), c.units) << c.chars;
    EXPECT_EQ(CharColumnFromUtf16(line, c.units), c.chars) << c.units;
  }
}

TEST(TextEncoding, MalformedUtf8IsOneReplacementPerBadByte) {
  size_t at = 0;
  std::string bad = "\xc3(";
  EXPECT_EQ(NextUtf8(bad, at), 0xFFFDu);
  EXPECT_EQ(NextUtf8(bad, at), char32_t('('));
}

}  // namespace
