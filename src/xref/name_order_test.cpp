// Tests of the names of the variable table in byte order and of their references grouped by
// name, in one pass or in several.
#include "xref/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "state/run_state.h"
#include "support/test_support.h"
#include "support/xref_fixture.h"
#include "xref/variable_table.h"

namespace {

std::unique_ptr<RunState> TableState() {
  auto rs = NewRunState();
  ArenaConfigure(rs->machine.memory, 64 * 1024);
  InitVariableTable(*rs);
  return rs;
}

TEST(NameOrder, NamesComeInByteOrderWithTheirReferencesInTurn) {
  // In ascending byte order, worked out by hand: a shorter name before the longer ones it
  // begins; bytes compared unsigned (digits < capitals < "_" < small letters < 128 < the
  // marker 254); names alike in their first 8 or 24 bytes ordered by the bytes after.
  const std::vector<std::string> sorted = {
      "A",
      "A\x01",
      "AB",
      "ABCDEFGH",
      "ABCDEFGH1",
      "ABCDEFGHA",
      "ABCDEFGHZZZZZZZZZZZZZZZZ0",
      "ABCDEFGHZZZZZZZZZZZZZZZZ1",
      "ABCDEFGI",
      "B",
      "Z9",
      "_X",
      "a",
      "\x80X",
      "\xfe"
      "ABC",
      "\xfe"
      "ABCD",
  };
  // Arriving in another order: first at lines 11, 12, ..., then again the other way round at
  // lines 101, 102, ..., every other one outside every block.
  const std::vector<size_t> arrival = {9, 3, 15, 0, 12, 6, 1, 14, 10, 4, 8, 2, 13, 7, 5, 11};
  auto rs = TableState();
  for (size_t i = 0; i < arrival.size(); ++i) Reference(*rs, sorted[arrival[i]], double(11 + i));
  for (size_t i = 0; i < arrival.size(); ++i)
    Reference(*rs, sorted[arrival[arrival.size() - 1 - i]], double(101 + i), i % 2 ? 1 : 0);

  const ReferencesByName table = GroupReferences(rs->xref);
  ASSERT_EQ(table.slots.size(), sorted.size());
  for (size_t k = 0; k < sorted.size(); ++k) {
    EXPECT_EQ(SlotName(rs->xref.slots[size_t(table.slots[k])]), sorted[k]) << k;
    const size_t first = size_t(std::find(arrival.begin(), arrival.end(), k) - arrival.begin());
    const size_t second = arrival.size() - 1 - first;
    const double again = double(101 + second) * (second % 2 ? 1 : -1);
    EXPECT_EQ(ReferencesOf(*rs, sorted[k]), (std::vector<double>{double(11 + first), again})) << k;
  }
  EXPECT_EQ(table.first.back(), 2 * sorted.size());
}

TEST(NameOrder, ReferencesHeldAFewNamesAtATimeAreTheSame) {
  // "B" at 1 and 5; "A" at 2, 3 and 5000000000 outside every block; "C" at 6. In byte order:
  // A (3 references), B (2), C (1). Passes of 3 hold A, then B and C; passes of 1 or 2 hold one
  // name each, A's three references all the same.
  auto rs = TableState();
  Reference(*rs, "B", 1);
  Reference(*rs, "A", 2);
  Reference(*rs, "A", 3);
  Reference(*rs, "A", 5e9, 0);
  Reference(*rs, "B", 5);
  Reference(*rs, "C", 6);
  const std::vector<std::pair<std::string, std::vector<double>>> expected = {
      {"A", {2, 3, -5e9}}, {"B", {1, 5}}, {"C", {6}}};
  struct Case {
    size_t perPass;
    std::vector<size_t> passEnds;  // `to` after holding each name
  };
  for (const Case& c : {Case{1, {1, 2, 3}}, Case{2, {1, 2, 3}}, Case{3, {1, 3, 3}},
                        Case{kReferencesPerPass, {3, 3, 3}}}) {
    ReferencesByName table = GroupReferences(rs->xref, c.perPass);
    ASSERT_EQ(table.slots.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      HoldReferences(rs->xref, table, k);
      EXPECT_EQ(table.to, c.passEnds[k]) << c.perPass << " " << k;
      EXPECT_EQ(SlotName(rs->xref.slots[size_t(table.slots[k])]), expected[k].first);
      std::vector<double> lines;
      for (size_t i = table.first[k]; i < table.first[k + 1]; ++i)
        lines.push_back(ReferenceLine(table, i));
      EXPECT_EQ(lines, expected[k].second) << c.perPass << " " << k;
    }
  }
}

}  // namespace
