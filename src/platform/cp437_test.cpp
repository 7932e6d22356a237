// Tests of the CP437 table and its UTF-8 form.
#include "platform/cp437.h"

#include <gtest/gtest.h>

// Checks chosen table entries, that no two bytes share a character, and the UTF-8 built from them.
TEST(Cp437, TableEntries) {
  struct Case {
    int byte;
    char32_t code;
  } cases[] = {{179, 0x2502},  {254, 0x25A0},  {0x0F, 0x263C}, {0, 0x20},
               {'A', 'A'},     {0x7F, 0x2302}, {0x80, 0xC7},   {0xC4, 0x2500},
               {0xDB, 0x2588}, {0xE1, 0xDF},   {0xFF, 0xA0},   {0x1B, 0x2190}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(uint8_t(c.byte)), c.code) << c.byte;
}

// Control bytes 1 to 31 are compared too, as they have glyphs; 0 is left out because it shows as a
// blank, like byte 32.
TEST(Cp437, EveryByteAboveTheControlsIsDistinct) {
  for (int a = 1; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b)
      ASSERT_NE(Cp437ToUnicode(uint8_t(a)), Cp437ToUnicode(uint8_t(b))) << a << " " << b;
}

TEST(Cp437, Utf8) {
  EXPECT_EQ(Cp437ToUtf8("a\xB3z"), "a\u2502z");
  EXPECT_EQ(Cp437ToUtf8("\xFE\x0F\x81"), "\u25A0\u263C\u00FC");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\0", 1)), " ");
}
