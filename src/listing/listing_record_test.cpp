// The listing as records: each listing line handed to a sink once, its rows the DOS listing's
// physical lines taken apart, its spans the emphasised keywords, and nothing written to the
// output meanwhile.
#include "listing/listing_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_line.h"
#include "listing/page_layout.h"
#include "map/run_map.h"
#include "state/run_state.h"
#include "support/listing_fixture.h"
#include "support/scan_fixture.h"

namespace {

// What a sink saw of a record, copied out of the views.
struct SeenSpan {
  std::string text;
  bool bold, underline;
};
struct SeenRow {
  std::string front, bars, text;
  std::vector<SeenSpan> spans;
};
struct Seen {
  ListingLineKind kind;
  long number;
  std::string numberText;
  int file;
  long sourceLine;
  int depth;
  std::vector<SeenRow> rows;
};

class Collector : public ListingSink {
 public:
  void Take(const ListingRecord& r) override {
    Seen seen{r.kind, r.number, std::string(r.numberText), r.file, r.sourceLine, r.depth, {}};
    for (const ListingRow& row : r.rows) {
      SeenRow copy{std::string(row.front), std::string(row.bars), std::string(row.text), {}};
      for (const ListingSpan& span : row.spans)
        copy.spans.push_back(SeenSpan{std::string(row.text.substr(span.begin, span.length)),
                                      span.bold, span.underline});
      seen.rows.push_back(copy);
    }
    records.push_back(seen);
  }
  std::vector<Seen> records;
};

// The DOS bytes the rows stand for.
std::string AsDosLines(const std::vector<Seen>& records) {
  std::string bytes;
  for (const Seen& r : records)
    for (const SeenRow& row : r.rows) bytes += row.front + row.bars + row.text + "\r\n";
  return bytes;
}

struct Shape {
  const char* what;
  std::string pending;
  int width = 130;
  int depth = 0;
  int previous = 0;
  bool formatting = true;
  bool include = false;
  double number = 1;
};

void Prepare(RunState& rs, const Shape& c) {
  rs.options.lineWidth = c.width;
  rs.options.formattingOn = c.formatting;
  rs.block.blockDepth = c.depth;
  rs.block.previousDepth = c.previous;
  rs.flags.inIncludeFile = c.include;
  rs.source.pendingLine = c.pending;
  rs.counters.lineNumber = c.number;
}

TEST(ListingRecords, RowsAreTheDosLinesTakenApart) {
  const std::vector<Shape> shapes = {
      {.what = "plain line", .pending = "SET TALK OFF"},
      {.what = "under two bars", .pending = "y = 2", .depth = 2, .previous = 2, .number = 4},
      {.what = "empty line in a block", .pending = "", .depth = 1, .previous = 1},
      {.what = "formatting off", .pending = "x = 1   ", .depth = 2, .formatting = false},
      {.what = "broken after a blank", .pending = "AAAAAAAAAA BBBBBBBBBBBBBBBB", .width = 40},
      {.what = "broken in a called file",
       .pending = "AAAAAAAAAA BBBBBBBBBBBBBBBB",
       .width = 40,
       .include = true},
      {.what = "cut hard under a bar",
       .pending = std::string(40, 'X'),
       .width = 30,
       .depth = 1,
       .previous = 1},
      {.what = "a number of six digits", .pending = "x", .number = 123456},
  };
  for (const Shape& c : shapes) {
    SCOPED_TRACE(c.what);
    std::string dosBytes, dosPending;
    int dosPageLine, dosPrevious;
    {
      ListingFixture dos;
      Prepare(*dos.rs, c);
      WriteListingLine(*dos.rs);
      dosBytes = dos.Bytes();
      dosPending = dos.rs->source.pendingLine.str();
      dosPageLine = dos.rs->page.line;
      dosPrevious = dos.rs->block.previousDepth;
    }
    ListingFixture records;
    Collector sink;
    records.rs->listing.sink = &sink;
    Prepare(*records.rs, c);
    WriteListingLine(*records.rs);
    EXPECT_EQ(records.Bytes(), "");  // the sink takes the line in place of the output
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(AsDosLines(sink.records), dosBytes);
    // What the listing writer leaves behind is the same either way.
    EXPECT_EQ(records.rs->page.line, dosPageLine);
    EXPECT_EQ(records.rs->block.previousDepth, dosPrevious);
    EXPECT_EQ(records.rs->source.pendingLine.view(), dosPending);
  }
}

TEST(ListingRecords, ABrokenLineIsOneRecordOfSeveralRows) {
  ListingFixture f;
  Collector sink;
  f.rs->listing.sink = &sink;
  Prepare(*f.rs, {.what = "", .pending = "AAAAAAAAAA BBBBBBBBBBBBBBBB", .width = 40, .number = 7});
  WriteListingLine(*f.rs);
  ASSERT_EQ(sink.records.size(), 1u);
  const Seen& r = sink.records[0];
  EXPECT_EQ(r.number, 7);
  EXPECT_EQ(r.numberText, "7");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].front, "    7 :   0 ");
  EXPECT_EQ(r.rows[0].text, "  AAAAAAAAAA  ");
  EXPECT_EQ(r.rows[1].front,
            "         "
            " 0 ");  // nine blanks for number, " :" and marker
  EXPECT_EQ(r.rows[1].text, "  BBBBBBBBBBBBBBBB");
}

TEST(ListingRecords, AProgramGivesKindsPlacesAndKeywordSpans) {
  auto rs = NewScanState();
  Collector sink;
  rs->listing.sink = &sink;
  rs->options.highlightKeywords = true;
  rs->options.underlineKeywords = true;
  rs->printer.highlightOn = rs->printer.highlightOff = "";  // a sink needs no printer codes
  rs->printer.underlineOn = rs->printer.underlineOff = "";
  rs->map.on = true;
  MapBeginFile(rs->map, "MAIN.PRG");
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanSource(*rs, {"if x > 1", "   y = 2", "endif", "PROCEDURE Start", "RETURN"});
  EXPECT_EQ(rs.Listing(), "");
  using K = ListingLineKind;
  struct Expected {
    K kind;
    long number, sourceLine;
    int depth;
    std::string bars, text;
  };
  const std::vector<Expected> expected = {
      {K::program, 1, 1, 1, "", "  IF X > 1 "},
      {K::program, 2, 2, 1, "   |", "  Y = 2 "},
      {K::program, 3, 3, 0, "", "  ENDIF "},
      {K::program, 4, 4, 1, "", "  PROCEDURE Start "},
      {K::program, 5, 5, 1, "   |", "  RETURN "},
      {K::separator, 6, 0, 0, "", "  End of Procedure Start "},  // closed at the end
      {K::separator, 7, 0, 0, "", " "},
      {K::fileEnd, 8, 0, 0, "", "  End of Main File: MAIN.PRG "},
  };
  ASSERT_EQ(sink.records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Seen& r = sink.records[i];
    EXPECT_EQ(r.kind, expected[i].kind);
    EXPECT_EQ(r.number, expected[i].number);
    EXPECT_EQ(r.file, 0);
    EXPECT_EQ(r.sourceLine, expected[i].sourceLine);
    EXPECT_EQ(r.depth, expected[i].depth);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].bars, expected[i].bars);
    EXPECT_EQ(r.rows[0].text, expected[i].text);
  }
  // The keywords, bold and underlined; names and the rest of the text are no keyword.
  auto keywords = [&](size_t i) {
    std::string words;
    for (const SeenSpan& s : sink.records[i].rows[0].spans)
      words += s.text + (s.bold && s.underline ? "+" : "-");
    return words;
  };
  EXPECT_EQ(keywords(0), "IF+");
  EXPECT_EQ(keywords(1), "");
  EXPECT_EQ(keywords(2), "ENDIF+");
  EXPECT_EQ(keywords(3), "PROCEDURE+");
  EXPECT_EQ(keywords(4), "RETURN+");
  EXPECT_EQ(keywords(5), "");
}

// A reader's marks, in positions of the pending line, come out in the rows' text: cut where a
// long statement breaks, moved with the indent, and only on the program's own lines.
TEST(ListingRecords, AReadersMarksFollowTheTextIntoTheRows) {
  ListingFixture f;
  Collector sink;
  f.rs->listing.sink = &sink;
  // "AAAAAAAAAA BBBBBBBBBBBBBBBB" breaks after the blank at width 40 (see above); positions
  // count from 1.
  const std::vector<ListingSpan> marks = {
      ListingSpan{1, 10, ListingSpanKind::name, false, false},      // AAAAAAAAAA
      ListingSpan{12, 16, ListingSpanKind::comment, false, false},  // BBBBBBBBBBBBBBBB
  };
  f.rs->listing.marks = &marks;
  Prepare(*f.rs, {.what = "", .pending = "AAAAAAAAAA BBBBBBBBBBBBBBBB", .width = 40});
  WriteListingLine(*f.rs);
  ASSERT_EQ(sink.records.size(), 1u);
  auto kinds = [](const SeenRow& row) {
    std::string seen;
    for (const SeenSpan& s : row.spans) seen += "[" + s.text + "]";
    return seen;
  };
  ASSERT_EQ(sink.records[0].rows.size(), 2u);
  EXPECT_EQ(kinds(sink.records[0].rows[0]), "[AAAAAAAAAA]");
  EXPECT_EQ(kinds(sink.records[0].rows[1]), "[BBBBBBBBBBBBBBBB]");
  // A separator the listing adds has none of the program line's marks.
  f.rs->source.pendingLine = "End of Procedure X";
  WriteListingLine(*f.rs, ListingLineKind::separator);
  ASSERT_EQ(sink.records.size(), 2u);
  EXPECT_EQ(kinds(sink.records[1].rows[0]), "");
}

}  // namespace
