// The statement scanner: which words are collected, and how comments, literals, macros,
// operators and long names are taken.
#include "source/statement_scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "source/keyword_table.h"
#include "support/scan_fixture.h"
#include "support/test_support.h"

TEST(ScanStatements, CollectsNamesAndSkipsCommentsAndLiterals) {
  struct {
    std::string_view raw;
    std::string_view listed;
  } cases[] = {
      {"x = y * 2", "X = Y * 2"},                  // a star inside a line is an operator
      {"   * if x", "* if x"},                     // a star line, however indented
      {"x = 1 && note y", "X = 1 && note y"},      // "&&" anywhere
      {"&& note y", "&& note y"},                  //
      {"& note y", "& note y"},                    // "& " before any word
      {"a & b", "A & B"},                          // "& " after a word is stepped over
      {"&name", "&Name"},                          // a macro is one word
      {"do &prog", "Do &Prog"},                    // the line's first character too
      {"a .and. b", "A .and. B"},                  // an operator in lower case is a keyword
      {"x = .t. .or. .f.", "X = .T. .or. .F."},    // logical constants are not words
      {"m.name", "M.Name"},                        // M and .NAME
      {"m.city", "M.City"},                        // M and CITY
      {"_wrap", "_Wrap"},                          // "_" is stepped over: WRAP is a name
      {"!dir", "!Dir"},                            // "!" with letters is one word
      {"x = 'if y' + z", "X = 'if y' + Z"},        // apostrophes
      {"x = \"a b\" + z", "X = \"a b\" + Z"},      // double quotes
      {"x = \"it's\" + z", "X = \"it's\" + Z"},    // the other quote inside
      {"x = [abc]", "X = [Abc]"},                  // brackets are ordinary characters
      {"x = 1e5 + 12", "X = 1E5 + 12"},            // digits are stepped over one by one
      {"customer_no1x = 5", "Customer_No1X = 5"},  //
      {"note x y", "note x y"},                    // NOTE ends the line
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(c.raw), c.listed) << c.raw;
}

TEST(ScanWord, OperatorsAndTheBangAreKeywords) {
  // Highlighted in the listing, so they were found in the keyword table.
  struct {
    std::string_view raw;
    std::string_view listed;
    int wordStart;
  } cases[] = {{"y .and.", "Y \x1bG.AND.\x1bH", 3},
               {"y .NOT.", "Y \x1bG.NOT.\x1bH", 3},
               {"y .Or.", "Y \x1bG.OR.\x1bH", 3},
               {"!", "\x1bG!\x1bH", 1}};
  for (const auto& c : cases) {
    auto rs = NewScanState();
    rs->options.highlightKeywords = true;
    ScanLine(*rs, c.raw);
    EXPECT_EQ(rs->source.pendingLine, c.listed) << c.raw;
    EXPECT_EQ(rs->source.wordStart, c.wordStart) << c.raw;
  }
}

TEST(ScanWord, KeepsTheFirst32CharactersOfALongName) {
  // 40 characters: a digit-letter pair early and one late. Only the kept 32 characters and the
  // one after them are looked at for capitals, so "b" stays small while "c" becomes "C".
  std::string name = "a1b" + std::string(34, 'x') + "1cx";
  ASSERT_EQ(name.size(), 40u);
  auto rs = NewScanState();
  ScanLine(*rs, name);
  EXPECT_EQ(rs->source.pendingLine, "A1b" + std::string(34, 'x') + "1Cx");
  EXPECT_EQ(rs->source.wordStart, 1);  // one word, not two
  EXPECT_EQ(rs->source.curCol, 42);    // all 40 consumed
}

TEST(ScanWord, AWordEndsWhereItsLineEnds) {
  // The line before leaves longer text behind in the line's buffer; a word that ends the
  // shorter line must not run on into it. Keywords are highlighted, so a word read too long
  // shows up as a name.
  const std::string digits(244, '1');
  struct {
    std::string before;
    std::string line;
    std::string listed;
  } cases[] = {
      {"xxxxxxxxxx", "x = if", "X = \x1bGIF\x1bH"},
      {"xxxxxxxxxx", "if", "\x1bGIF\x1bH"},
      {"", "abcdefghijklmno = 1", "Abcdefghijklmno = 1"},    // fifteen bytes after the first
      {"", "abcdefghijklmnop = 1", "Abcdefghijklmnop = 1"},  // sixteen
      {"", digits + " if", digits + " \x1bGIF\x1bH"},        // near the end of the buffer
      {digits + " abcdefghij", digits + " if", digits + " \x1bGIF\x1bH"},
  };
  for (const auto& c : cases) {
    auto rs = NewScanState();
    rs->options.highlightKeywords = true;
    if (!c.before.empty()) ScanLine(*rs, c.before);
    ScanLine(*rs, c.line);
    EXPECT_EQ(rs->source.pendingLine, c.listed) << c.line;
  }
}

TEST(ScanWord, TheCursorStopsJustPastAWordThatEndsTheLine) {
  // Longer text of the line before stays in the buffer after the shorter line. A word that
  // ends the line leaves the cursor on the line's end blank (curCol is the length plus 2);
  // read too far, it would stop later.
  const std::string stale = "x = abcdefghijklmnopqrstuvwxyz_0123456789";
  const std::string digits(236, '1');
  struct {
    std::string line;
    int wordStart;
  } cases[] = {
      {"x = a", 5},
      {"x = abcdefghijklmno", 5},    // fifteen bytes
      {"x = abcdefghijklmnop", 5},   // sixteen: the whole register
      {"x = abcdefghijklmnopq", 5},  // seventeen
      {"x = ab_1", 5},
      {digits + " abcdefghijklmnopq", 238},  // the register would reach past the buffer
  };
  for (const auto& c : cases) {
    auto rs = NewScanState();
    ScanLine(*rs, stale);
    ScanLine(*rs, c.line);
    EXPECT_EQ(rs->source.wordStart, c.wordStart) << c.line;
    EXPECT_EQ(rs->source.curCol, int(c.line.size()) + 2) << c.line;
    EXPECT_EQ(rs->source.curChar, ' ') << c.line;
  }
}

TEST(ScanWord, BarTextIsEmptiedForEveryWord) {
  auto rs = NewScanState();
  rs->listing.barText = "| |";
  ScanLine(*rs, "x");
  EXPECT_TRUE(rs->listing.barText.empty());
}

TEST(ScanStatements, LiteralsRunOverLineEnds) {
  struct {
    std::vector<std::string> lines;
    int depth;
  } cases[] = {
      {{"x = 'abc", "if y'", "if z"}, 1},      // only the second IF counts
      {{"x = \"abc", "if y\"", "if z"}, 1},    //
      {{"x = \"abc'", "if y'", "if z\""}, 0},  // only the same quote closes
      {{"x = 'abc", "if y", "if z"}, 0},       // never closed: runs to the end of input
      {{"if a", "* if b", "  * if c", "if d && if e"}, 2},
  };
  for (const auto& c : cases) {
    auto rs = NewScanState();
    ScanSource(*rs, c.lines);
    EXPECT_TRUE(rs->flags.inputEnded);
    EXPECT_EQ(rs->block.blockDepth, c.depth) << c.lines[0];
  }
}

namespace {

// The listing text of one line read in `dialect`, keyword capitals off: names get their
// initials capitalised, everything else stays as written.
std::string ListedIn(const Dialect& dialect, std::string_view raw) {
  auto rs = NewScanState();
  rs->dialect = &dialect;
  rs->options.capitalizeKeywords = false;
  ScanLine(*rs, raw);
  return rs->source.pendingLine.str();
}

}  // namespace

TEST(ScanStatements, WhatTheDialectsAddToComments) {
  const Dialect& clipper = ClipperDialect();
  const Dialect& foxpro = FoxproDialect();
  struct {
    const Dialect& dialect;
    std::string_view raw;
    std::string_view listed;
  } cases[] = {
      {clipper, "x := y // if z", "X := Y // if z"},
      {DbaseDialect(), "x := y // if z", "X := Y // if Z"},  // words, as before
      {clipper, "x := 'a//b' + y", "X := 'a//b' + Y"},       // no comment inside a literal
      {clipper, "x := y / z", "X := Y / Z"},
      {clipper, "x := y /* z */ + w", "X := Y /* z */ + W"},
      {clipper, "x := y /*/ z */ + w", "X := Y /*/ z */ + W"},  // "/*/" does not close
      {clipper, "#define LIMIT x", "#define LIMIT x"},
      {clipper, "x := 1 # y", "X := 1 # Y"},  // "#" inside a line is an operator
      {clipper, "x := !y .and. .t.", "X := !Y .and. .t."},
      {DbaseDialect(), "x := !y .and. .t.", "X := !Y .and. .T."},
      {foxpro, "? m.date, x.name, .caption", "? m.Date, X.name, .caption"},
      {foxpro, "x = a.and. b", "X = A.and. B"},  // an operator, not a member
      {foxpro, "x = y // z", "X = Y // Z"},      // FoxPro has no "//" comments
  };
  for (const auto& c : cases) EXPECT_EQ(ListedIn(c.dialect, c.raw), c.listed) << c.raw;
}

TEST(ScanStatements, ABlockCommentRunsOverLines) {
  auto rs = NewScanState();
  rs->dialect = &ClipperDialect();
  rs->options.capitalizeKeywords = false;
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanSource(*rs, {"a := b /* c", "if d", "e */ f", "/* g"});
  EXPECT_EQ(rs.Listing(),
            "    1 :   0   A := B /* c \r\n"
            "    2 :   0   if d \r\n"
            "    3 :   0   E */ F \r\n"  // a name on the line: its first letter too
            "    4 :   0   /* g \r\n"
            "    5 :   0   End of Main File: MAIN.PRG \r\n");
  EXPECT_EQ(rs->block.blockDepth, 0);  // the IF inside opened nothing
}
