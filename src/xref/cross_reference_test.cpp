// Tests of the cross-reference report: rows and their breaks, page breaks, the status line,
// the merge of spilled names with the table in memory, and a run in a tiny memory area that
// gives the same report as one in a large area.
#include "xref/cross_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "common/time_texts.h"
#include "platform/console.h"
#include "platform/io_error.h"
#include "state/run_state.h"
#include "support/test_support.h"
#include "support/xref_fixture.h"
#include "xref/overflow_store.h"
#include "xref/variable_table.h"

namespace {

const std::string kCrLf = "\r\n";

std::unique_ptr<RunState> ReportState(size_t arenaBytes = size_t(1) << 20) {
  auto rs = NewRunState();
  ArenaConfigure(rs->machine.memory, arenaBytes);
  rs->page.width = 125;
  rs->page.listingPage = 3;
  rs->page.line = 4;
  rs->names.pageTitle = "Cross Reference for :  T.PRG";
  rs->names.pageSubtitle = "Cross Reference ";
  InitVariableTable(*rs);
  return rs;
}

std::string Report(RunState& rs) {
  OpenListing(rs);
  WriteCrossReference(rs);
  return CloseListing(rs);
}

std::string B(int n) {
  return std::string(size_t(n), ' ');
}

// A line number as the report writes it: right-aligned in 5, then its marker.
std::string N(long n, bool outside = false) {
  std::string digits = std::to_string(n);
  return B(5 - int(digits.size())) + digits + (outside ? "*" : " ");
}

std::string Numbers(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += N(i);
  return text;
}

TEST(CrossReference, OneRowWithTheMarkerAfterOutsideReferences) {
  TempDir dir;
  auto rs = ReportState();
  Reference(*rs, "ABC", 3, 1);
  Reference(*rs, "ABC", 7, 0);
  Reference(*rs, "ABC", 12, 1);
  EXPECT_EQ(Report(*rs), B(5) + "ABC" + B(3) + "    3 " + "    7*" + "   12 " + kCrLf);
  EXPECT_EQ(rs->counters.distinctVariables, 1);
  EXPECT_EQ(rs->page.line, 5);
  EXPECT_EQ(rs->xref.refsPerRow, 19);  // (125 - 6) div 6
}

TEST(CrossReference, WideLineNumbersTakeTheColumnsTheyNeed) {
  // Up to five digits right-aligned in five columns, more digits as many columns; each with
  // its marker, in memory and as stored by a spill.
  struct Case {
    double line;
    int depth;
    const char* cell;
  };
  const Case cases[] = {{9, 0, "    9*"},
                        {99999, 1, "99999 "},
                        {123456, 0, "123456*"},
                        {5e9, 1, "5000000000 "},
                        {3e16, 0, "30000000000000000*"}};
  for (bool spilled : {false, true}) {
    TempDir dir;
    auto rs = ReportState();
    std::string row;
    for (const Case& c : cases) {
      Reference(*rs, "W", c.line, c.depth);
      row += c.cell;
    }
    if (spilled) SpillVariables(*rs);
    const std::string cut = spilled ? "30000000000000000" : "30000000000000000*";
    // A stored field holds 17 characters: the marker of the 17-digit number is lost.
    const std::string expected = row.substr(0, row.size() - 18) + cut;
    EXPECT_EQ(Report(*rs), B(5) + "W" + B(5) + expected + kCrLf) << spilled;
  }
}

TEST(CrossReference, NamesComeInByteOrder) {
  TempDir dir;
  auto rs = ReportState();
  const std::string marked =
      "\xfe"
      "Z";
  for (const std::string& name :
       {std::string("B"), std::string("a"), marked, std::string("AB"), std::string("A")})
    Reference(*rs, name, 1);
  std::string expected;
  for (const std::string& name :
       {std::string("A"), std::string("AB"), std::string("B"), std::string("a"), marked})
    expected += B(5) + name + B(6 - int(name.size())) + N(1) + kCrLf;
  EXPECT_EQ(Report(*rs), expected);
  EXPECT_EQ(rs->counters.distinctVariables, 5);
}

TEST(CrossReference, RowsHoldRefsPerRowNumbers) {
  struct Case {
    int width;
    int refsPerRow;
    std::string expected;
  };
  const std::string head = B(5) + "X" + B(5);  // longestName 5
  const Case cases[] = {
      {36, 5,
       head + Numbers(1, 5) + kCrLf + B(11) + Numbers(6, 10) + kCrLf + B(11) + Numbers(11, 12) +
           kCrLf},
      // No room for a number: one break before the first, then all on one row.
      {6, 0, head + kCrLf + B(11) + Numbers(1, 12) + kCrLf},
      // Negative: no break at all.
      {0, -1, head + Numbers(1, 12) + kCrLf},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto rs = ReportState();
    rs->page.width = c.width;
    for (int line = 1; line <= 12; ++line) Reference(*rs, "X", line);
    EXPECT_EQ(Report(*rs), c.expected) << c.width;
    EXPECT_EQ(rs->xref.refsPerRow, c.refsPerRow) << c.width;
  }
}

TEST(CrossReference, NineteenNumbersAtWidth125WithLongestName10) {
  TempDir dir;
  auto rs = ReportState();
  for (int line = 1; line <= 21; ++line) Reference(*rs, "X", line);
  rs->xref.longestName = 10;
  EXPECT_EQ(Report(*rs),
            B(5) + "X" + B(10) + Numbers(1, 19) + kCrLf + B(16) + Numbers(20, 21) + kCrLf);
  EXPECT_EQ(rs->xref.refsPerRow, 19);
}

TEST(CrossReference, PageLengthZeroBreaksAfterEveryRow) {
  // Every row is followed by an empty line, and the blanks of the break stand before the next
  // row: (125 - 80) div 2 = 22.
  TempDir dir;
  auto rs = ReportState();
  rs->options.pageLength = 0;
  rs->options.suppressPaging = true;
  rs->page.listingPage = -1;
  rs->page.line = 0;
  for (int line = 1; line <= 21; ++line) Reference(*rs, "X", line);
  EXPECT_EQ(Report(*rs), B(5) + "X" + B(5) + Numbers(1, 19) + kCrLf + kCrLf + B(22) + B(11) +
                             Numbers(20, 21) + kCrLf + kCrLf + B(22));
  EXPECT_EQ(rs->page.xrefPage, 3);
  EXPECT_EQ(rs->page.line, 0);
}

TEST(CrossReference, AFullPageBreaksThroughXrefPageBreak) {
  TempDir dir;
  auto rs = ReportState();
  rs->page.width = 36;  // five numbers to a row
  rs->options.pageLength = 10;
  rs->page.line = 8;
  for (int line = 1; line <= 7; ++line) Reference(*rs, "X", line);
  std::string out = Report(*rs);
  const std::string rows =
      B(5) + "X" + B(5) + Numbers(1, 5) + kCrLf + B(11) + Numbers(6, 7) + kCrLf + kCrLf;
  EXPECT_EQ(out.substr(0, rows.size()), rows);
  EXPECT_EQ(rs->page.xrefPage, 2);
}

TEST(CrossReference, StatusLineShowsTimeAndName) {
  TempDir dir;
  auto rs = ReportState();
  Reference(*rs, "FIRST", 1);
  Reference(*rs, "SECOND", 2);
  Report(*rs);
  const Console& c = rs->machine.console;
  EXPECT_EQ(ConsoleRowText(c, 23).substr(34, 8), TimeText(rs->machine.clock));
  EXPECT_EQ(ConsoleRowText(c, 24).substr(18), "SECOND" + B(80 - 18 - 6));
}

TEST(CrossReference, SpilledReferencesComeFirstOnTheSameRows) {
  TempDir dir;
  auto rs = ReportState();
  rs->page.width = 36;
  for (int line = 1; line <= 12; ++line) Reference(*rs, "X", line);
  SpillVariables(*rs);
  Reference(*rs, "X", 100, 0);
  Reference(*rs, "X", 101, 1);
  const std::string expected = B(5) + "X" + B(5) + Numbers(1, 5) + kCrLf + B(11) + Numbers(6, 10) +
                               kCrLf + B(11) + Numbers(11, 12) + N(100, true) + N(101) + kCrLf;
  EXPECT_EQ(Report(*rs), expected);
  EXPECT_EQ(rs->counters.distinctVariables, 1);
  EXPECT_FALSE(RecordFileIsOpen(rs->xref.overflowFile));
  EXPECT_FALSE(rs->xref.overflowHasData);
}

TEST(CrossReference, StoredAndMemoryNamesMergeInOrder) {
  TempDir dir;
  auto rs = ReportState();
  Reference(*rs, "B", 1);
  Reference(*rs, "D", 2);
  Reference(*rs, "F", 3);
  Reference(*rs, "H", 8);
  SpillVariables(*rs);
  Reference(*rs, "A", 4);
  Reference(*rs, "D", 5);
  Reference(*rs, "E", 6);
  Reference(*rs, "G", 7);
  auto row = [](const std::string& name, const std::string& numbers) {
    return B(5) + name + B(5) + numbers + kCrLf;
  };
  EXPECT_EQ(Report(*rs), row("A", N(4)) + row("B", N(1)) + row("D", N(2) + N(5)) + row("E", N(6)) +
                             row("F", N(3)) + row("G", N(7)) + row("H", N(8)));
  EXPECT_EQ(rs->counters.distinctVariables, 7);
  EXPECT_FALSE(RecordFileIsOpen(rs->xref.overflowFile));
}

TEST(CrossReference, StoredNamesLoseTheirMarkerButKeepItsFillBlank) {
  TempDir dir;
  auto rs = ReportState();
  rs->block.procHeaderPending = true;
  Reference(*rs, "P", 1);
  SpillVariables(*rs);
  Reference(*rs, "Q", 2);
  rs->block.procHeaderPending = false;
  const std::string out = Report(*rs);
  EXPECT_EQ(out, B(5) + "P" + B(4) + N(1) + kCrLf + B(5) + "\xfeQ" + B(4) + N(2) + kCrLf);
  EXPECT_EQ(ConsoleRowText(rs->machine.console, 24).substr(18, 2), "\xfeQ");
}

TEST(CrossReference, StoredNamesAloneAreWrittenAndTheFileClosed) {
  TempDir dir;
  auto rs = ReportState();
  Reference(*rs, "ZED", 5, 0);
  SpillVariables(*rs);
  ASSERT_TRUE(RecordFileIsOpen(rs->xref.overflowFile));
  EXPECT_EQ(Report(*rs), B(5) + "ZED" + B(3) + N(5, true) + kCrLf);
  EXPECT_FALSE(RecordFileIsOpen(rs->xref.overflowFile));
  EXPECT_EQ(rs->counters.distinctVariables, 1);
}

TEST(CrossReference, OverflowErrorExitShowsTheCodeAndEndsTheRun) {
  TempDir dir;
  auto rs = ReportState();
  OpenListing(*rs);
  try {
    OverflowErrorExit(*rs, 103);
    FAIL() << "the run must end";
  } catch (const RunEnd& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_FALSE(WriterIsOpen(rs->files.listingFile));
  std::string rows;
  for (int row = 22; row <= 25; ++row) rows += ConsoleRowText(rs->machine.console, row);
  EXPECT_NE(rows.find("Error number 103 occured, ending program"), std::string::npos);
}

// A fixed pseudo-random run of references: names of 1 to 12 characters, depths -1 to 2,
// line numbers rising (sometimes the same line twice).
struct Feed {
  std::vector<std::string> names;
  struct Ref {
    int name;
    double line;
    int depth;
  };
  std::vector<Ref> refs;
};

Feed MakeFeed(int nameCount, int refCount) {
  Feed f;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xffffff;
  };
  for (int i = 0; i < nameCount; ++i) {
    std::string name(1, char('A' + next() % 26));
    int extra = int(next() % 12);
    for (int k = 0; k < extra; ++k) name += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"[next() % 37];
    name += std::to_string(i);
    f.names.push_back(name);
  }
  double line = 1;
  for (int i = 0; i < refCount; ++i) {
    if (next() % 3) line += 1;
    f.refs.push_back({int(next() % uint32_t(nameCount)), line, int(next() % 4) - 1});
  }
  return f;
}

std::string ReportOfFeed(const Feed& f, size_t arenaBytes, bool& spilled) {
  auto rs = ReportState(arenaBytes);
  for (const Feed::Ref& r : f.refs) Reference(*rs, f.names[size_t(r.name)], r.line, r.depth);
  spilled = RecordFileIsOpen(rs->xref.overflowFile);
  std::string out = Report(*rs);
  EXPECT_FALSE(RecordFileIsOpen(rs->xref.overflowFile));
  EXPECT_EQ(rs->counters.variableUses, long(f.refs.size()));
  return out;
}

TEST(CrossReference, TinyMemoryGivesTheSameReportAsLargeMemory) {
  // More names than the table's 1999 slots, so the large run grows its table while the tiny
  // run spills over and over. The feed leaves out the case that differs by design: names marked
  // with character 254 (written without the mark from the file). Numbers past five digits are
  // the same either way (the application test past line 100,000 shows it).
  const Feed feed = MakeFeed(2500, 12000);
  TempDir dir;
  bool tinySpilled = false, largeSpilled = false;
  const std::string tiny = ReportOfFeed(feed, 8 * 1024, tinySpilled);
  const std::string large = ReportOfFeed(feed, size_t(64) << 20, largeSpilled);
  EXPECT_TRUE(tinySpilled);
  EXPECT_FALSE(largeSpilled);
  EXPECT_TRUE(tiny == large);
  EXPECT_GT(large.size(), 0u);
}

TEST(CrossReference, MoreThan32767NamesAllReported) {
  TempDir dir;
  auto rs = ReportState(size_t(64) << 20);
  rs->options.suppressPaging = true;  // one long page
  rs->options.pageLength = 1 << 30;
  std::vector<std::string> names;
  for (int i = 0; i < 33000; ++i) names.push_back("N" + std::to_string(i * 7919 % 33000));
  for (size_t i = 0; i < names.size(); ++i) Reference(*rs, names[i], double(i + 1));
  std::vector<std::pair<std::string, size_t>> sorted;
  for (size_t i = 0; i < names.size(); ++i) sorted.push_back({names[i], i + 1});
  std::sort(sorted.begin(), sorted.end());
  std::string expected;
  for (const auto& [name, line] : sorted)
    expected += B(5) + name + B(7 - int(name.size())) + N(long(line)) + kCrLf;  // longest 6
  EXPECT_TRUE(Report(*rs) == expected);
  EXPECT_EQ(rs->counters.distinctVariables, 33000);
}

}  // namespace
