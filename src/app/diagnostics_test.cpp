// Findings in the GNU form and the checks that fail a run.
#include "app/diagnostics.h"

#include <gtest/gtest.h>

// Feeds hand-built findings, check lists and single lines of source to the functions of
// diagnostics.h and compares each result with a literal. Nothing is read from disk, and
// WriteDiagnostics and SourceLines are not exercised here. The two table-driven tests print the
// input of a failing row, so a new case needs only a new row.
TEST(Diagnostics, TheGnuLineOfACheckAndOfAWarning) {
  Diagnostic check{"sub/MAIN.PRG", 12, 4, "TOTAL is used once", true, Check::usedOnce, ""};
  EXPECT_EQ(DiagnosticLine(check), "sub/MAIN.PRG:12:4: warning: TOTAL is used once [used-once]\n");
  // A place known only by its line, or not at all, still has the form editors read.
  Diagnostic file{"A.PRG", 0, 0, "LIB.PRG is not found\r\nnext", false, Check::missing, ""};
  // CR and LF each become one blank, hence two before "next". With warningTag empty the brackets
  // go too, even though check holds Check::missing.
  EXPECT_EQ(DiagnosticLine(file), "A.PRG:1:1: warning: LIB.PRG is not found  next\n");
  file.warningTag = "not-found";
  EXPECT_EQ(DiagnosticLine(file), "A.PRG:1:1: warning: LIB.PRG is not found  next [not-found]\n");
}

TEST(Diagnostics, CheckListsAsFailOnTakesThem) {
  struct Case {
    const char* list;
    bool ok;
    std::vector<Check> in, out;
  } cases[] = {
      {"missing", true, {Check::missing}, {Check::twice, Check::same10}},
      {"twice,never-called,same-10",
       true,
       {Check::twice, Check::neverCalled, Check::same10},
       {Check::missing, Check::usedOnce, Check::dynamic}},
      {"any",
       true,
       {Check::missing, Check::dynamic, Check::twice, Check::neverCalled, Check::usedOnce,
        Check::same10},
       {}},
      {"dynamic,used-once", true, {Check::dynamic, Check::usedOnce}, {Check::missing}},
      {"", false, {}, {}},
      {"missing,", false, {}, {}},
      {"Missing", false, {}, {}},
      {"missing twice", false, {}, {}},
  };
  for (const Case& c : cases) {
    // A fresh set for each row, or checks added by an earlier list would break the `out`
    // expectations. Rows that fail leave `in` and `out` empty, so what a rejected list leaves in
    // the set is not tested.
    CheckSet set;
    std::string bad;
    EXPECT_EQ(ParseCheckList(c.list, set, bad), c.ok) << c.list;
    for (Check in : c.in) EXPECT_TRUE(set.Has(in)) << c.list << " " << CheckName(in);
    for (Check out : c.out) EXPECT_FALSE(set.Has(out)) << c.list << " " << CheckName(out);
  }
  CheckSet set;
  std::string bad;
  EXPECT_FALSE(ParseCheckList("missing,typos,twice", set, bad));
  EXPECT_EQ(bad, "typos");
  EXPECT_NE(CheckNames().find("never-called"), std::string::npos);
}

TEST(Diagnostics, OnlyTheNamedChecksFailTheRunAndWarningsNever) {
  // The warning carries Check::missing as well, so FailsRun must look at isCheck and not at check
  // alone.
  std::vector<Diagnostic> findings = {
      {"A.PRG", 3, 1, "X is used once", true, Check::usedOnce, ""},
      {"A.PRG", 4, 1, "LIB.PRG not found", false, Check::missing, "not-found"},
  };
  CheckSet missing, usedOnce, none;
  missing.Add(Check::missing);
  usedOnce.Add(Check::usedOnce);
  EXPECT_FALSE(FailsRun(findings, missing));  // a warning is no finding of the check
  EXPECT_TRUE(FailsRun(findings, usedOnce));
  EXPECT_FALSE(FailsRun(findings, none));
  EXPECT_FALSE(FailsRun({}, usedOnce));
}

TEST(Diagnostics, TheColumnOfAWordOfItsOwnInAnyLetterCase) {
  struct Case {
    const char* line;
    const char* word;
    long column;
  } cases[] = {
      {"DO PEGRESP", "pegresp", 4},
      {"\tdo pegresp with x", "PEGRESP", 5},
      {"DO PEGRESPX", "PEGRESP", 0},
      {"X_PEGRESP = PEGRESP(1)", "PEGRESP", 13},
      {"TOTAL", "TOTAL", 1},
      {"", "A", 0},
      {"A", "", 0},
  };
  // Columns count bytes from 1: a tab is one, so "\tdo " puts the word at 5. In "X_PEGRESP =
  // PEGRESP(1)" the underscore joins the first PEGRESP to a longer word; 9 bytes and " = " come
  // before the match at 13.
  for (const Case& c : cases) EXPECT_EQ(ColumnOfWord(c.line, c.word), c.column) << c.line;
}
