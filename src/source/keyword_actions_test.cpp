// Keyword actions and block tracking: depth and bars of the usual constructs, the statement
// context, TEXT blocks, menu definitions, procedures and name capitals.
#include "source/keyword_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/keyword_table.h"
#include "support/scan_fixture.h"
#include "support/test_support.h"

namespace {

constexpr int kUntouched = -99;  // put into the bar entry beforehand: no bar recorded

// One line and what block tracking makes of it: the depth after it, the bar column recorded
// at level previousDepth + 1 (kUntouched for none) and whether one bar is dropped.
struct Step {
  std::string_view raw;
  int depth;
  int bar;
  bool drop;
};

void RunSteps(RunState& rs, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    int base = rs.block.procedureEndPending ? rs.block.previousDepth : rs.block.blockDepth;
    BarOffset(rs.block.barOffset, base + 1) = kUntouched;
    ScanLine(rs, s.raw);
    EXPECT_EQ(rs.block.blockDepth, s.depth) << s.raw;
    EXPECT_EQ(BarOffset(rs.block.barOffset, base + 1), s.bar) << s.raw;
    EXPECT_EQ(rs.block.dropOneBar, s.drop) << s.raw;
  }
}

}  // namespace

TEST(BlockTracking, IfElseEndif) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"IF x > 1", 1, 1, false},
                    {"   y = 2", 1, kUntouched, false},
                    {"ELSE", 1, 1, true},
                    {"ENDIF", 0, kUntouched, false},
                    {"if a .or. b", 1, 1, false},
                    {"endif", 0, kUntouched, false},
                });
}

TEST(BlockTracking, DoWhileEnddo) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"DO WHILE i < 10", 1, 4, false},
                    {"i = i + 1", 1, kUntouched, false},
                    {"ENDDO", 0, kUntouched, false},
                    {"do while .not. eof()", 1, 4, false},
                    {"enddo", 0, kUntouched, false},
                    {"LOCATE FOR x WHILE y", 0, kUntouched, false},  // WHILE opens after DO only
                });
}

TEST(BlockTracking, DoCaseWithArmsOtherwiseAndANestedDoCase) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"DO CASE", 1, 4, false},
                    {"CASE x = 1", 2, 1, false},
                    {"y = 1", 2, kUntouched, false},
                    {"CASE x = 2", 2, 1, true},
                    {"DO CASE", 3, 4, false},
                    {"CASE y = 1", 4, 1, false},
                    {"OTHERWISE", 4, 1, true},
                    {"ENDCASE", 2, kUntouched, false},
                });
  // After the inner ENDCASE the outer statement is still past its first arm.
  EXPECT_EQ(rs->statement.caseArms, CaseArms::armOpen);
  EXPECT_EQ(rs->statement.caseNesting, 1);
  RunSteps(*rs, {
                    {"CASE x = 3", 2, 1, true},
                    {"OTHERWISE", 2, 1, true},
                    {"ENDCASE", 0, kUntouched, false},
                });
  EXPECT_EQ(rs->statement.caseArms, CaseArms::none);
  EXPECT_EQ(rs->statement.caseNesting, 0);
}

TEST(BlockTracking, DoCaseArmsStandOnTheBarOfTheCase) {
  // Each arm opens the level of its statements; a later arm closes the one before, so it is
  // drawn with one bar fewer, on the bar of the DO CASE.
  auto rs = NewScanState();
  ScanSource(*rs, {"DO CASE", "CASE x = 1", "y = 1", "CASE x = 2", "OTHERWISE", "ENDCASE"});
  EXPECT_EQ(rs.Listing(),
            "    1 :   1   DO CASE \r\n"
            "    2 :   2    |  CASE X = 1 \r\n"
            "    3 :   2    |   |  Y = 1 \r\n"
            "    4 :   2    |  CASE X = 2 \r\n"
            "    5 :   2    |  OTHERWISE \r\n"
            "    6 :   0   ENDCASE \r\n");
}

TEST(BlockTracking, CaseArmFlagLastsUntilAnotherKeyword) {
  auto rs = NewScanState();
  ScanLine(*rs, "DO CASE");
  ScanLine(*rs, "CASE a");
  EXPECT_FALSE(rs->block.caseArmLine);
  ScanLine(*rs, "CASE b");
  EXPECT_TRUE(rs->block.caseArmLine);
  ScanLine(*rs, "CASE c .AND. d");
  EXPECT_FALSE(rs->block.caseArmLine);
  EXPECT_EQ(rs->block.blockDepth, 2);
}

TEST(BlockTracking, ScanPrintjobAndUnbalancedClosers) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"SCAN FOR x > 1", 1, 1, false},
                    {"ENDSCAN", 0, kUntouched, false},
                    {"PRINTJOB", 1, 1, false},
                    {"ENDPRINTJOB", 0, kUntouched, false},
                    {"ENDIF", -1, kUntouched, false},
                    {"ELSE", -1, 1, true},  // the bar goes to level 0
                });
}

TEST(BlockTracking, ALineWithAtOrQuestionMarkOpensNothing) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"IF x = '?'", 0, kUntouched, false},
                    {"ENDIF", -1, kUntouched, false},
                });
}

TEST(BlockTracking, NoBarsWithoutFormatting) {
  auto rs = NewScanState();
  rs->options.formattingOn = false;
  rs->options.capitalizeKeywords = false;
  RunSteps(*rs, {{"IF x", 1, kUntouched, false}, {"ELSE", 1, kUntouched, true}});
  EXPECT_EQ(rs->source.pendingLine, "ELSE");
  ScanLine(*rs, "if y");
  EXPECT_EQ(rs->source.pendingLine, "if y");  // no name capitals either
}

TEST(TextBlock, WordsInsideAreIgnored) {
  auto rs = NewScanState();
  rs->options.capitalizeKeywords = false;
  RunSteps(*rs, {
                    {"TEXT", 1, kUntouched, false},
                    {"if x do while y", 1, kUntouched, false},
                    {"ENDTEXT", 0, kUntouched, false},
                });
  EXPECT_FALSE(rs->statement.inTextBlock);
  rs->statement.inTextBlock = true;
  ScanLine(*rs, "hello world");
  EXPECT_EQ(rs->source.pendingLine, "hello world");
}

TEST(TextBlock, EndsOnASearchThatRestsOnEndtext) {
  struct {
    std::vector<std::string> lines;
    bool stillInText;
    int depth;
  } cases[] = {
      {{"TEXT", "Do not stop", "ENDTEXT", "IF y"}, false, 1},
      // The apostrophe hides everything up to the next one, the ENDTEXT line included.
      {{"TEXT", "Don't stop", "ENDTEXT", "IF y", "x = 'a'"}, true, 1},
      {{"TEXT", "hello", "ENDTEXTS", "IF y"}, false, 1},
      {{"TEXT", "endu", "IF y"}, false, 1},
  };
  for (const auto& c : cases) {
    auto rs = NewScanState();
    ScanSource(*rs, c.lines);
    EXPECT_EQ(rs->statement.inTextBlock, c.stillInText) << c.lines[1];
    EXPECT_EQ(rs->block.blockDepth, c.depth) << c.lines[1];
  }
}

TEST(TextBlock, OnlyEndtextItselfIsShownAsTheKeyword) {
  // ENDTEXTS ends the block as ENDTEXT does, but it is a name, listed with its initial only.
  struct {
    std::string_view last;
    std::string_view listed;
  } cases[] = {{"endtext", "ENDTEXT"}, {"endtexts", "Endtexts"}, {"endtexts x", "Endtexts X"}};
  for (const auto& c : cases) {
    auto rs = NewScanState();
    ScanLine(*rs, "TEXT");
    ScanLine(*rs, "hello");
    ScanLine(*rs, c.last);
    EXPECT_FALSE(rs->statement.inTextBlock) << c.last;
    EXPECT_EQ(rs->source.pendingLine, c.listed);
  }
}

TEST(MenuDefinitions, DefinePopupAndBarsAreOneLevelDeeper) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"DEFINE POPUP pop1 FROM 1,1", 1, kUntouched, false},
                    {"DEFINE BAR 1 OF pop1 PROMPT 'One'", 1, kUntouched, false},
                    {"DEFINE BAR 2 OF pop1 ;", 1, kUntouched, false},
                    {"  PROMPT 'Two'", 1, kUntouched, false},  // continuation line
                    {"* a comment line", 1, kUntouched, false},
                    {"ON SELECTION POPUP pop1 DO pick", 0, kUntouched, false},
                    {"ACTIVATE POPUP pop1", 0, kUntouched, false},
                    {"define window w1 from 1,1 to 5,5", 0, kUntouched, false},
                });
  EXPECT_FALSE(rs->statement.popupLevelOpen);
}

TEST(MenuDefinitions, SeveralLevelsInOneRunCloseByOne) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"DEFINE MENU m1", 1, kUntouched, false},
                    {"DEFINE POPUP p1 FROM 2,2", 2, kUntouched, false},
                    {"x = 1", 1, kUntouched, false},
                });
}

TEST(SayFunction, FunctionClauseIsNoDefinition) {
  auto rs = NewScanState();
  rs->counters.openProcedures = 1;
  ScanLine(*rs, "@ 1,1 SAY x FUNCTION '!'");
  ScanLine(*rs, "@ 2,1 SAY y ;");
  ScanLine(*rs, "  FUNCTION 'B'");  // the statement's first line holds the "@"
  EXPECT_EQ(rs->block.blockDepth, 0);
  EXPECT_EQ(rs->counters.openProcedures, 1);
  EXPECT_FALSE(rs->block.procedureEndPending);
  EXPECT_TRUE(rs->names.nextProcName.empty());
}

TEST(SayFunction, PictureFunctionCharactersAreSkipped) {
  // After FUNCTION the characters from the one after the word on, while they are picture
  // functions, are never scanned: "ab" is passed over, "c" is a name.
  EXPECT_EQ(Listed("? FUNCTION,ab c"), "? FUNCTION,ab C");
}

TEST(SayFunction, PictureSkipStopsAtTheEndOfTheLine) {
  auto rs = NewScanState();
  ScanSource(*rs, {"? x FUNCTION,ab", "IF y"});
  EXPECT_EQ(rs->block.blockDepth, 1);
}

TEST(StatementContext, DoNamesAreCalledPrograms) {
  auto rs = NewScanState();
  rs->options.capitalizeKeywords = false;
  ScanLine(*rs, "DO proc1 WITH a, b");
  EXPECT_EQ(rs->source.pendingLine, "DO Proc1 WITH A, B");
  EXPECT_FALSE(rs->statement.afterDo);
  ScanLine(*rs, "DO report");
  EXPECT_EQ(rs->source.pendingLine, "DO Report");  // a keyword after DO is a program name
  EXPECT_TRUE(rs->statement.afterDo);
}

TEST(StatementContext, SetProcedureToNamesAProcedureFile) {
  auto rs = NewScanState();
  rs->options.capitalizeKeywords = false;
  ScanLine(*rs, "SET PROCEDURE TO utils");
  EXPECT_EQ(rs->source.pendingLine, "SET PROCEDURE TO Utils");
  EXPECT_TRUE(rs->statement.setProcedureSeen);
  EXPECT_TRUE(rs->statement.procedureFileNext);
  EXPECT_EQ(rs->counters.openProcedures, 0);
  EXPECT_EQ(rs->block.blockDepth, 0);
  EXPECT_TRUE(rs->names.nextProcName.empty());
  ScanLine(*rs, "CLOSE PROCEDURE");
  EXPECT_EQ(rs->counters.openProcedures, 0);
  EXPECT_EQ(rs->block.blockDepth, 0);
  ScanLine(*rs, "SET TALK TO x");  // TO without PROCEDURE
  EXPECT_FALSE(rs->statement.procedureFileNext);
  ScanLine(*rs, "SET PROCEDURE TO report");  // a keyword there is the file's name
  EXPECT_EQ(rs->source.pendingLine, "SET PROCEDURE TO Report");
}

TEST(StatementContext, SetFunctionDefinesNothing) {
  auto rs = NewScanState();
  rs->counters.openProcedures = 1;
  ScanLine(*rs, "SET FUNCTION 2 TO 'x'");
  EXPECT_FALSE(rs->block.procedureEndPending);
  EXPECT_EQ(rs->counters.openProcedures, 1);
  EXPECT_EQ(rs->block.blockDepth, 0);
  EXPECT_TRUE(rs->names.nextProcName.empty());
  EXPECT_EQ(rs->statement.blockFlags[kFunction], 0);
}

TEST(StatementContext, BeginAndEndAreKeywordsOnlyBeforeTransaction) {
  struct {
    std::string_view raw;
    std::string_view listed;
  } cases[] = {
      {"begin transaction", "begin transaction"},
      {"end Transaction", "end Transaction"},
      {"begin = 1", "Begin = 1"},
      {"x = end + 1", "X = End + 1"},
      {"if transaction = end", "If transaction = End"},  // TRANSACTION must follow
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(c.raw), c.listed) << c.raw;
}

TEST(Procedures, ASecondDefinitionAsksForTheSeparator) {
  auto rs = NewScanState();
  RunSteps(*rs, {{"PROCEDURE Main", 1, 1, false}, {"x = 1", 1, kUntouched, false}});
  EXPECT_EQ(rs->counters.openProcedures, 1);
  EXPECT_EQ(rs->names.currentProcName, "Main");
  EXPECT_EQ(rs->names.nextProcName, "Main");
  EXPECT_FALSE(rs->block.procedureEndPending);
  RunSteps(*rs, {{"PROCEDURE Other", 2, 1, true}});
  EXPECT_TRUE(rs->block.procedureEndPending);
  EXPECT_EQ(rs->counters.openProcedures, 2);
  EXPECT_EQ(rs->names.currentProcName, "Main");
  EXPECT_EQ(rs->names.nextProcName, "Other");
}

TEST(Procedures, FunctionDefinitionOpensALevelUntilAnotherKeyword) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"FUNCTION total", 1, 1, false},
                    {"RETURN x", 1, kUntouched, false},
                });
  EXPECT_EQ(rs->statement.blockFlags[kFunction], 0);
  EXPECT_EQ(rs->names.nextProcName, "total");
  ScanLine(*rs, "FUNCTION second");
  EXPECT_TRUE(rs->block.procedureEndPending);
  EXPECT_EQ(rs->counters.openProcedures, 2);
}

TEST(Procedures, NoteProcedureNameTakesTheSecondWord) {
  struct {
    std::string_view line;
    std::string_view name;
  } cases[] = {
      {"PROCEDURE Main", "Main"},           {"PROCEDURE   Main   PARAMETERS", "Main"},
      {"PROCEDURE", "PROCEDURE"},           {"PROCEDURE ;", ";"},
      {"FUNCTION\tf(x)", "FUNCTION\tf(x)"}, {"function calc(a, b)", "calc(a,"},
  };
  for (const auto& c : cases) {
    auto rs = NewScanState();
    rs->source.lineText = c.line;
    NoteProcedureName(*rs);
    EXPECT_EQ(rs->names.nextProcName, c.name) << c.line;
    EXPECT_EQ(rs->names.currentProcName, c.name) << c.line;
  }
  auto rs = NewScanState();
  rs->names.currentProcName = "First";
  rs->source.lineText = "PROCEDURE " + std::string(70, 'x');
  NoteProcedureName(*rs);
  EXPECT_EQ(rs->names.nextProcName, std::string(64, 'x'));
  EXPECT_EQ(rs->names.currentProcName, "First");
}

TEST(InitBlockFlags, OpenAndCloseKeywords) {
  auto rs = NewRunState();
  InitBlockFlags(rs->statement);
  const auto& flags = rs->statement.blockFlags;
  for (int k : {kCase, kElse, kIf, kOtherwise, kPrintjob, kProcedure, kScan, kText})
    EXPECT_EQ(flags[size_t(k)], kBlockOpen) << KeywordAt(k);
  for (int k : {kEndcase, kEnddo, kEndif, kEndprintjob, kEndscan})
    EXPECT_EQ(flags[size_t(k)], kBlockClose) << KeywordAt(k);
  int flagged = 0;
  for (uint8_t f : flags) flagged += f != 0;
  EXPECT_EQ(flagged, 13);
}

TEST(StatementContext, NamesAreMeasuredForTheCrossReferenceAndTheIndexes) {
  // The cross reference and either index size their name column by the longest name.
  struct {
    bool xref, numeric, alpha, both;
  } cases[] = {{true, false, false, false},
               {false, true, false, false},
               {false, false, true, false},
               {false, false, false, true}};
  for (const auto& c : cases) {
    auto rs = NewScanState();
    rs->options.crossReferenceOn = c.xref;
    rs->options.indexNumeric = c.numeric;
    rs->options.indexAlpha = c.alpha;
    rs->options.indexBoth = c.both;
    rs->xref.longestName = 5;
    ScanLine(*rs, "x = customer_total");
    EXPECT_EQ(rs->xref.longestName, 14) << c.xref << c.numeric << c.alpha << c.both;
  }
}

TEST(CapitalizeName, InitialsAndLettersAfterNonLetters) {
  auto rs = NewScanState();
  rs->options.capitalizeKeywords = false;
  ScanLine(*rs, "replace customer_no1x with &mac2b");
  EXPECT_EQ(rs->source.pendingLine, "Replace Customer_No1X with &Mac2B");
}

TEST(CapitalizeName, LongNamesAndNamesAtTheLineEnd) {
  struct {
    std::string raw;
    std::string listed;
  } cases[] = {
      {"x = very_long_name_of_the_total", "X = Very_Long_Name_Of_The_Total"},
      // Of a name longer than 32 characters only the last 32 and the character after them are
      // looked at: the "a" after the first "_" keeps its case, and so does the first letter.
      {"x = aaaa_aaaa_aaaa_aaaa_aaaa_aaaa_aaaa_aaaa",
       "X = aaaa_aaaa_Aaaa_Aaaa_Aaaa_Aaaa_Aaaa_Aaaa"},
      {"x = " + std::string(235, '1') + "+abc_def_ghi_jkl",
       "X = " + std::string(235, '1') + "+Abc_Def_Ghi_Jkl"},
      {"x = " + std::string(240, '1') + "+b_c_d_e_f",
       "X = " + std::string(240, '1') + "+B_C_D_E_F"},
  };
  for (const auto& c : cases) {
    auto rs = NewScanState();
    rs->options.capitalizeKeywords = false;
    ScanLine(*rs, c.raw);
    EXPECT_EQ(rs->source.pendingLine, c.listed) << c.raw.size();
  }
}

// Runs CapitalizeInitials on `text` at the start of a buffer of `size` bytes filled up with "-a":
// what is past the text must stay as it was.
std::string CapitalizedInBuffer(const std::string& text, size_t size, int begin, int end) {
  std::string buffer = text;
  while (buffer.size() < size) buffer += buffer.size() % 2 ? 'a' : '-';
  CapitalizeInitials(buffer.data(), int(size), begin, end);
  std::string fill = buffer.substr(text.size());
  for (size_t i = 0; i < fill.size(); ++i)
    EXPECT_EQ(fill[i], (text.size() + i) % 2 ? 'a' : '-') << "past the text at " << i;
  return buffer.substr(0, text.size());
}

TEST(CapitalizeInitials, LettersAfterNonLettersInsideTheRange) {
  const std::string pairs = "1a1a1a1a1a1a1a1a1a1a";  // a at every odd position
  struct Case {
    std::string text;
    int begin, end;
    std::string expected;
  } cases[] = {
      {"ab_cd1ef gh", 1, 11, "ab_Cd1Ef Gh"},
      {"x.ab.cd", 2, 5, "x.Ab.cd"},
      {"Za1Bz", 1, 5, "Za1Bz"},
      {"@a`a[a{a", 1, 8, "@A`A[A{A"},
      // Bytes above 127 are no letters, also where their low seven bits are one.
      {"\xc1"
       "a\xe1"
       "a\xe9\xfa",
       1, 6,
       "\xc1"
       "A\xe1"
       "A\xe9\xfa"},
      {pairs, 1, 16, "1A1A1A1A1A1A1A1A1a1a"},  // 15 bytes
      {pairs, 2, 18, "1a1A1A1A1A1A1A1A1A1a"},  // 16
      {pairs, 1, 18, "1A1A1A1A1A1A1A1A1A1a"},  // 17
      {pairs, 4, 20, "1a1a1A1A1A1A1A1A1A1A"},
      {pairs, 5, 5, pairs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.begin) + ".." + std::to_string(c.end));
    EXPECT_EQ(CapitalizedInBuffer(c.text, c.text.size(), c.begin, c.end), c.expected);
    EXPECT_EQ(CapitalizedInBuffer(c.text, 255, c.begin, c.end), c.expected);
  }
}

TEST(CapitalizeInitials, RangesAtTheEndOfTheBuffer) {
  // 255 bytes with an "a" at every even position, each after a "1".
  std::string text = "a";
  for (int i = 0; i < 127; ++i) text += "1a";
  auto repeat = [](std::string_view two, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += two;
    return s;
  };
  struct Case {
    int begin, end;
    std::string expected;
  } cases[] = {
      {240, 255, "a" + repeat("1a", 119) + repeat("1A", 8)},
      {230, 250, "a" + repeat("1a", 114) + repeat("1A", 10) + repeat("1a", 3)},
      {254, 255, "a" + repeat("1a", 126) + "1A"},
      {239, 240, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end));
    EXPECT_EQ(CapitalizedInBuffer(text, 255, c.begin, c.end), c.expected);
  }
}

TEST(CapitalizeName, FindsTheNameBehindEarlierPrinterCodes) {
  auto rs = NewScanState();
  // "IF" was underlined: 3 code bytes before it and 3 after.
  rs->source.lineText = "IF total_1a > 0";
  rs->source.pendingLine = "\x1b-1IF\x1b-0 total_1a > 0";
  rs->source.emphasisShift = 6;
  rs->source.wordStart = 4;
  rs->source.curCol = 13;  // after the word and the character behind it
  CapitalizeName(*rs, Word("TOTAL_1A"));
  EXPECT_EQ(rs->source.pendingLine, "\x1b-1IF\x1b-0 Total_1A > 0");
}

TEST(CapitalizeName, StaysInsideTheLine) {
  auto rs = NewScanState();
  rs->source.lineText = "ab";
  rs->source.pendingLine = "ab";
  rs->source.curCol = 4;  // the end-of-line blank was the last character delivered
  rs->source.emphasisShift = 40;
  CapitalizeName(*rs, Word("AB"));
  EXPECT_EQ(rs->source.pendingLine, "Ab");
}

TEST(DialectBlocks, ClipperLoopsSequencesAndSwitch) {
  auto rs = NewScanState();
  rs->dialect = &ClipperDialect();
  RunSteps(*rs, {
                    {"FOR i := 1 TO 3", 1, 1, false},
                    {"   WHILE x", 2, 1, false},  // the line is trimmed first
                    {"   END", 1, kUntouched, false},
                    {"BEGIN SEQUENCE", 2, 1, false},
                    {"RECOVER USING e", 2, 1, true},
                    {"END SEQUENCE", 1, kUntouched, false},
                    {"IF a", 2, 1, false},
                    {"ELSEIF b", 2, 1, true},
                    {"END IF", 1, kUntouched, false},  // the IF after END opens nothing
                    {"SWITCH n", 2, 1, false},
                    {"CASE 1", 3, 1, false},
                    {"CASE 2", 3, 1, true},
                    {"OTHERWISE", 3, 1, true},
                    {"END SWITCH", 1, kUntouched, false},
                    {"DO CASE", 2, 4, false},
                    {"CASE y", 3, 1, false},
                    {"END CASE", 1, kUntouched, false},
                    {"NEXT", 0, kUntouched, false},
                    // Not the first word of a statement: a clause, as in dBASE.
                    {"REPLACE a WITH b FOR c", 0, kUntouched, false},
                    {"COPY TO f ;", 0, kUntouched, false},
                    {"FOR x > 1", 0, kUntouched, false},
                    {"for each c in s", 1, 1, false},
                    {"endfor", 0, kUntouched, false},
                    // ENDSEQUENCE as one word, and a class of Clipper 5 / Harbour.
                    {"BEGIN SEQUENCE", 1, 1, false},
                    {"ENDSEQUENCE", 0, kUntouched, false},
                    {"CREATE CLASS Account", 1, 1, false},
                    {"   x := 1", 1, kUntouched, false},
                    {"ENDCLASS", 0, kUntouched, false},
                    // A bare END closes the innermost block, a DO CASE when its arms are it.
                    {"DO CASE", 1, 4, false},
                    {"CASE a", 2, 1, false},
                    {"IF b", 3, 1, false},
                    {"END", 2, kUntouched, false},
                    {"SWITCH c", 3, 1, false},
                    {"CASE 1", 4, 1, false},
                    {"END", 2, kUntouched, false},
                    {"END", 0, kUntouched, false},
                    {"END", -1, kUntouched, false},  // one too many: one level, as ENDIF
                });
  EXPECT_EQ(rs->statement.caseNesting, 0);
  EXPECT_EQ(rs->statement.caseArms, CaseArms::none);
}

TEST(DialectBlocks, FoxproClassesWithTryAndLoops) {
  auto rs = NewScanState();
  rs->dialect = &FoxproDialect();
  RunSteps(*rs, {
                    {"DEFINE CLASS MyForm AS Form", 1, 1, false},
                    {"WITH THIS", 2, 1, false},
                    {"ENDWITH", 1, kUntouched, false},
                    {"TRY", 2, 1, false},
                    {"CATCH TO oErr", 2, 1, true},  // TO closes nothing on a middle line
                    {"FINALLY", 2, 1, true},
                    {"ENDTRY", 1, kUntouched, false},
                    {"FOR EACH o IN a", 2, 1, false},
                    {"ENDFOR", 1, kUntouched, false},
                    {"FOR i = 1 TO 2", 2, 1, false},
                    {"NEXT", 1, kUntouched, false},
                    {"ENDDEFINE", 0, kUntouched, false},
                    // At the first level the middle words split the block as ELSE does there.
                    {"TRY", 1, 1, false},
                    {"  CATCH TO oErr", 1, 1, true},
                    {"  FINALLY", 1, 1, true},
                    {"ENDTRY", 0, kUntouched, false},
                    {"WHILE x", 0, kUntouched, false},  // WHILE opens after DO only
                    {"END", 0, kUntouched, false},      // a name, as in dBASE
                });
}

TEST(DialectBlocks, TheDbaseDialectKnowsNoneOfThem) {
  auto rs = NewScanState();
  RunSteps(*rs, {
                    {"FOR i = 1 TO 3", 0, kUntouched, false},
                    {"BEGIN SEQUENCE", 0, kUntouched, false},
                    {"WITH x", 0, kUntouched, false},
                    {"ENDFOR", 0, kUntouched, false},
                    {"NEXT", 0, kUntouched, false},
                });
}
