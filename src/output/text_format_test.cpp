// The text format fed through the writer as the passes feed it: line ends, trailing blanks, code
// pages, drawn bars, page breaks, emphasis with and without colour.
#include "output/text_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/test_support.h"

namespace {

std::string WriteThrough(const std::string& encoding, bool color,
                         const std::function<void(TextWriter&)>& write) {
  TempDir dir;
  TextWriter w;
  CreateTextWriter(w, "OUT.TXT");
  CodePage page;
  EXPECT_TRUE(LoadCodePage(encoding, page)) << encoding;
  UseTextFormat(w, page, color);
  write(w);
  CloseTextWriter(w);
  return ReadFileBytes("OUT.TXT");
}

}  // namespace

TEST(TextFormat, LinesBytesAndPages) {
  struct Case {
    const char* what;
    std::string encoding;
    std::function<void(TextWriter&)> write;
    std::string expected;
  } cases[] = {
      {"LF line ends, trailing blanks gone, inner blanks kept", "cp437",
       [](TextWriter& w) {
         TextWrite(w, "  a  b ");
         TextWriteLine(w, "  ");
         TextWriteLine(w);
       },
       "  a  b\n\n"},
      {"program bytes in code page 437", "cp437",
       [](TextWriter& w) { TextWriteLine(w, "\x82\xb3\xe1"); }, "\u00e9\u2502\u00df\n"},
      {"code page 850", "cp850", [](TextWriter& w) { TextWriteLine(w, "\x82\xd5\xe0"); },
       "\u00e9\u0131\u00d3\n"},
      {"code page 852", "cp852", [](TextWriter& w) { TextWriteLine(w, "\xa5\x9f"); },
       "\u0105\u010d\n"},
      {"Windows 1252, an undefined byte replaced", "cp1252",
       [](TextWriter& w) { TextWriteLine(w, "\x80\xe9\x81"); }, "\u20ac\u00e9\ufffd\n"},
      {"ISO 8859-1", "iso-8859-1", [](TextWriter& w) { TextWriteLine(w, "\xe9\xb3"); },
       "\u00e9\u00b3\n"},
      {"drawn bars are CP437 whatever the program's code page", "cp1252",
       [](TextWriter& w) {
         TextWriteDrawn(w, "  \xb3  |");
         TextWriteLine(w, "  \xb3");
       },
       "  \u2502  |  \u00b3\n"},
      {"a page break starts the new page's first line; the last one ends the output", "cp437",
       [](TextWriter& w) {
         TextWriteLine(w, "last line of page 1 ");
         TextWritePageBreak(w);
         TextWrite(w, " ");
         TextWriteLine(w, "   Quillon 4c");
         TextWritePageBreak(w);
       },
       "last line of page 1\n\f    Quillon 4c\n\f"},
      {"control bytes of the program shown, the tab kept", "cp437",
       [](TextWriter& w) { TextWriteLine(w, "a\x1b[1m\tb\x7f\x0c"); },
       "a\u241b[1m\tb\u2421\u240c\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WriteThrough(c.encoding, false, c.write), c.expected) << c.what;
}

TEST(TextFormat, TrailingBlanksGoAcrossTheEndOfTheBuffer) {
  // Lines of 40 and more bytes: the 64 KiB buffer fills in the middle of some line.
  std::string expected;
  std::string got = WriteThrough("cp437", false, [&expected](TextWriter& w) {
    for (int i = 0; i < 4000; ++i) {
      std::string text = "line " + std::to_string(i) + (i % 7 == 0 ? " \x82" : "");
      TextWrite(w, text);
      TextWriteDrawn(w, std::string(size_t(30 + i % 13), ' '));
      TextWriteLine(w, "   ");
      expected += "line " + std::to_string(i) + (i % 7 == 0 ? " \u00e9" : "") + "\n";
    }
    // One line longer than the buffer, with bytes to decode all along it.
    for (int i = 0; i < 35000; ++i) {
      TextWrite(w, "x\x82");
      expected += "x\u00e9";
    }
    TextWriteLine(w, "    ");
    expected += "\n";
  });
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

// Plain text is told from text to decode eight and more bytes at a time: one byte to decode is
// found in every place of lines of every length up to and past those steps.
TEST(TextFormat, ABytePastAsciiIsDecodedWhereverItStands) {
  struct Odd {
    char byte;
    const char* shown;
  } odds[] = {{'\x82', "\u00e9"}, {'\x7f', "\u2421"}, {'\x01', "\u2401"}};
  std::string expected;
  std::string got = WriteThrough("cp437", false, [&](TextWriter& w) {
    for (size_t length = 1; length <= 70; ++length)
      for (size_t at = 0; at < length; ++at)
        for (const Odd& odd : odds) {
          std::string line(length, 'a');
          line[at] = odd.byte;
          TextWriteLine(w, line);
          expected += std::string(at, 'a') + odd.shown + std::string(length - at - 1, 'a') + "\n";
        }
  });
  EXPECT_TRUE(got == expected);
}

// Plain ASCII is 32 to 126: the bytes at both ends of it and just past them, at every place of
// runs short and long (one or two words, sixteen bytes and more with a remainder).
TEST(TextFormat, PlainAsciiIsThirtyTwoToOneHundredTwentySix) {
  struct Byte {
    char byte;
    bool plain;
  } bytes[] = {{' ', true},     {'~', true},     {'\x00', false}, {'\x1f', false}, {'\x7f', false},
               {'\x80', false}, {'\x9f', false}, {'\xa0', false}, {'\xe0', false}, {'\xff', false}};
  EXPECT_TRUE(IsPlainAscii(""));
  for (size_t length = 1; length <= 40; ++length)
    for (size_t at = 0; at < length; ++at)
      for (const Byte& b : bytes) {
        std::string run(length, 'a');
        run[at] = b.byte;
        EXPECT_EQ(IsPlainAscii(run), b.plain) << length << " " << at << " " << int(uint8_t(b.byte));
      }
}

// A listing line composed in the buffer, then its statement copied and the line ended in one
// step: a byte to decode is found wherever it stands in statements of every length up to and
// past the sixteen-byte steps, the trailing blanks go back to the front, and lines ended the
// ordinary way before and after are kept as they were.
TEST(TextFormat, StatementPutAtTheEndOfAComposedLine) {
  auto endComposed = [](TextWriter& w, std::string_view front, std::string_view statement) {
    char* p = TextRoomAsIs(w, front.size() + statement.size() + 3);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, front.data(), front.size());
    TextEndLineWith(w, p + front.size(), statement);
  };
  std::string expected;
  std::string got = WriteThrough("cp437", false, [&](TextWriter& w) {
    TextWriteLine(w, "\x82 before  ");
    expected += "\u00e9 before\n";
    for (size_t length = 0; length <= 40; ++length) {
      std::string plain(length, 'a');
      endComposed(w, "   12 :   0 ", plain);
      expected += length == 0 ? "   12 :   0\n" : "   12 :   0 " + plain + "\n";
      for (size_t at = 0; at < length; ++at) {
        std::string odd = plain;
        odd[at] = '\x82';
        endComposed(w, "    7 : +-1 | ", odd);
        expected += "    7 : +-1 | " + std::string(at, 'a') + "\u00e9" +
                    std::string(length - at - 1, 'a') + "\n";
      }
      std::string blanks = plain + "   ";
      endComposed(w, "    8 :   2   |  ", blanks);
      expected += length == 0 ? "    8 :   2   |\n" : "    8 :   2   |  " + plain + "\n";
    }
    TextWrite(w, "after \x82 ");
    TextWriteLine(w, "  ");
    expected += "after \u00e9\n";
  });
  EXPECT_TRUE(got == expected);
}

TEST(TextFormat, EmphasisIsSgrWithColourAndNothingWithout) {
  auto write = [](TextWriter& w) {
    TextWrite(w, "x ");
    TextSetEmphasis(w, true, false);
    TextWrite(w, "IF");
    TextSetEmphasis(w, false, false);
    TextWrite(w, " ");
    TextSetEmphasis(w, false, true);
    TextWrite(w, "AND");
    TextSetEmphasis(w, false, false);
    TextSetEmphasis(w, true, true);
    TextWrite(w, "OR");
    TextSetEmphasis(w, false, false);
    TextWriteLine(w, "  ");
  };
  EXPECT_EQ(WriteThrough("cp437", true, write),
            "x \x1b[1mIF\x1b[0m \x1b[4mAND\x1b[0m\x1b[1;4mOR\x1b[0m\n");
  EXPECT_EQ(WriteThrough("cp437", false, write), "x IF ANDOR\n");
}

TEST(CodePage, NamesIconvDoesNotTakeAsOneBytePagesAreRefused) {
  CodePage page;
  EXPECT_FALSE(LoadCodePage("no-such-page", page));
  EXPECT_FALSE(LoadCodePage("UTF-16", page));
  EXPECT_FALSE(LoadCodePage("IBM037", page));  // EBCDIC: not ASCII below 128
  EXPECT_TRUE(LoadCodePage("CP437", page));
}
