// The spill of listing records: what is read back is what was taken, from the start or from
// where the record of a number begins, across the blocks it is written and read in; and the
// file has no name in its folder.
#include "html/html_listing_spill.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// A record of two rows for each number, the second with a span, the text long enough that a
// few thousand records fill several blocks.
struct Made {
  std::string numberText, front, bars, text;
  std::vector<ListingSpan> spans;
  std::vector<ListingRow> rows;
  ListingRecord record;
};

void Make(Made& m, long number) {
  m.numberText = std::to_string(number);
  m.front =
      std::string(5 - std::min<size_t>(5, m.numberText.size()), ' ') + m.numberText + " :   1 ";
  m.bars = number % 3 ? "   |" : "";
  m.text = "  IF x" + std::to_string(number) + " > 1 " + std::string(size_t(number % 700), '.');
  m.spans = {ListingSpan{2, 2, ListingSpanKind::keyword, true, number % 2 == 0}};
  m.rows = {ListingRow{m.front, m.bars, m.text, {}},
            ListingRow{"           1 ", m.bars, "  ENDIF", m.spans}};
  m.record = ListingRecord{};
  m.record.kind = number % 5 ? ListingLineKind::program : ListingLineKind::separator;
  m.record.number = number;
  m.record.numberText = m.numberText;
  m.record.file = int(number / 1000);
  m.record.sourceLine = number % 5 ? number - 3 : 0;
  m.record.depth = 1;
  m.record.inCalledFile = number % 7 == 0;
  m.record.rows = m.rows;
}

void ExpectSame(const ListingRecord& got, long number) {
  Made m;
  Make(m, number);
  const ListingRecord& want = m.record;
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.number, want.number);
  EXPECT_EQ(got.numberText, want.numberText);
  EXPECT_EQ(got.file, want.file);
  EXPECT_EQ(got.sourceLine, want.sourceLine);
  EXPECT_EQ(got.depth, want.depth);
  EXPECT_EQ(got.inCalledFile, want.inCalledFile);
  ASSERT_EQ(got.rows.size(), 2u);
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(got.rows[r].front, want.rows[r].front);
    EXPECT_EQ(got.rows[r].bars, want.rows[r].bars);
    EXPECT_EQ(got.rows[r].text, want.rows[r].text);
    ASSERT_EQ(got.rows[r].spans.size(), want.rows[r].spans.size());
  }
  const ListingSpan& span = got.rows[1].spans[0];
  EXPECT_EQ(span.begin, 2);
  EXPECT_EQ(span.length, 2);
  EXPECT_EQ(span.kind, ListingSpanKind::keyword);
  EXPECT_TRUE(span.bold);
  EXPECT_EQ(span.underline, number % 2 == 0);
}

}  // namespace

TEST(ListingSpill, RecordsComeBackAsTakenFromAnyNumber) {
  TempDir dir;
  ListingSpill spill(".");
  // Numbers 1 to 9000 but the multiples of 10, which no line was listed under.
  std::vector<long> numbers;
  for (long n = 1; n <= 9000; ++n)
    if (n % 10) numbers.push_back(n);
  for (long n : numbers) {
    Made m;
    Make(m, n);
    spill.Take(m.record);
  }
  spill.Finish();
  EXPECT_GT(spill.End(), uint64_t(3) << 20);  // several blocks
  EXPECT_EQ(spill.FirstNumber(), 1);
  // Nothing in the folder bears the spill's name.
  EXPECT_TRUE(std::filesystem::is_empty("."));

  ListingRecord record;
  SpillReader all(spill, 0);
  for (long n : numbers) {
    ASSERT_TRUE(all.Next(record)) << n;
    ExpectSame(record, n);
  }
  EXPECT_FALSE(all.Next(record));
  // From a number: its record, or the next one's where none was listed under it.
  for (long from : {1L, 2L, 10L, 64L, 65L, 3000L, 3001L, 8999L}) {
    SCOPED_TRACE(from);
    SpillReader reader(spill, spill.Find(from));
    ASSERT_TRUE(reader.Next(record));
    ExpectSame(record, from % 10 ? from : from + 1);
  }
  EXPECT_EQ(spill.Find(9000), spill.End());
  SpillReader past(spill, spill.Find(9001));
  EXPECT_FALSE(past.Next(record));
}

TEST(ListingSpill, AnEmptySpillHasNoRecords) {
  TempDir dir;
  ListingSpill spill(".");
  spill.Finish();
  EXPECT_EQ(spill.FirstNumber(), 0);
  EXPECT_EQ(spill.Find(1), spill.End());
  ListingRecord record;
  SpillReader reader(spill, 0);
  EXPECT_FALSE(reader.Next(record));
}

// A statement broken over more rows than a block holds is one record all the same, and the
// records around it stay in their places.
TEST(ListingSpill, ARecordLargerThanABlockComesBackWhole) {
  TempDir dir;
  ListingSpill spill(".");
  Made before, after;
  Make(before, 1);
  Make(after, 3);
  spill.Take(before.record);
  const std::string text(250, 'x');
  std::vector<ListingRow> rows(6000, ListingRow{"           1 ", "", text, {}});
  ListingRecord large;
  large.number = 2;
  large.numberText = "2";
  large.rows = rows;
  spill.Take(large);
  spill.Take(after.record);
  spill.Finish();
  EXPECT_GT(spill.End(), uint64_t(1) << 20);

  ListingRecord record;
  SpillReader reader(spill, spill.Find(1));
  ASSERT_TRUE(reader.Next(record));
  ExpectSame(record, 1);
  ASSERT_TRUE(reader.Next(record));
  EXPECT_EQ(record.number, 2);
  ASSERT_EQ(record.rows.size(), 6000u);
  EXPECT_EQ(record.rows[0].text, text);
  EXPECT_EQ(record.rows[5999].text, text);
  ASSERT_TRUE(reader.Next(record));
  ExpectSame(record, 3);
  EXPECT_FALSE(reader.Next(record));
}
