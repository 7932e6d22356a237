// Tests of the variable table: blocks of five, signed line numbers, the hash and its probe
// sequence, names cut and marked, and a table that grows instead of losing references.
#include "xref/variable_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/run_state.h"
#include "support/test_support.h"
#include "support/xref_fixture.h"

namespace {

std::unique_ptr<RunState> TableState(size_t arenaBytes = 64 * 1024) {
  auto rs = NewRunState();
  ArenaConfigure(rs->machine.memory, arenaBytes);
  InitVariableTable(*rs);
  return rs;
}

// The 16-bit sum of the hash, worked out here on its own: sum * 10 + code, two's complement.
int Sum16(std::string_view name) {
  int sum = 0;
  for (unsigned char c : name) {
    sum = (sum * 10 + c) & 0xffff;
    if (sum >= 0x8000) sum -= 0x10000;
  }
  return sum;
}

TEST(VariableTable, BlocksAreChargedAtTheSixthAndEleventhReference) {
  struct Case {
    int references;
    int blocks;
  };
  for (Case c : {Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{10, 2}, Case{11, 3}}) {
    auto rs = TableState();
    for (int i = 1; i <= c.references; ++i) Reference(*rs, "TOTAL", 10 * i);
    const VariableSlot& slot = rs->xref.slots[size_t(SlotOf(*rs, "TOTAL"))];
    EXPECT_EQ(BlockCount(slot), c.blocks) << c.references;
    // The memory area is charged the first pool and 48 bytes for each block.
    EXPECT_EQ(ArenaMark(rs->machine.memory) - rs->xref.heapMark, size_t(256 + 48 * c.blocks))
        << c.references;
    std::vector<double> expected;
    for (int i = 1; i <= c.references; ++i) expected.push_back(10 * i);
    EXPECT_EQ(ReferencesOf(*rs, "TOTAL"), expected);
    EXPECT_EQ(rs->counters.variableUses, c.references);
  }
}

TEST(VariableTable, ReferencesOutsideEveryBlockAreNegative) {
  auto rs = TableState();
  Reference(*rs, "X", 3, 0);
  Reference(*rs, "X", 4, 1);
  Reference(*rs, "X", 5, -2);
  Reference(*rs, "X", 6, 3);
  EXPECT_EQ(ReferencesOf(*rs, "X"), (std::vector<double>{-3, 4, -5, 6}));
}

TEST(VariableTable, HomeSlotIsTheMagnitudeOfTheSumModulo1999) {
  // "AB": 65 * 10 + 66 = 716. "AAA": 6500 + 650 + 65 = 7215, 7215 - 3 * 1999 = 1218.
  EXPECT_EQ(HomeSlot("AB", kVariableSlots), 716);
  EXPECT_EQ(HomeSlot("AAA", kVariableSlots), 1218);
  // A longer name wraps: "ABCDEFG" runs 65, 716, 7227, 72338 - 65536 = 6802,
  // 68089 - 65536 = 2553, 25600, 256071 - 4 * 65536 = -6073; magnitude 6073 - 3 * 1999 = 76.
  EXPECT_EQ(Sum16("ABCDEFG"), -6073);
  EXPECT_EQ(HomeSlot("ABCDEFG", kVariableSlots), 76);
}

TEST(VariableTable, SumOfMinus32768LandsInSlot784) {
  // Look for a four-letter name whose sum is exactly -32768; 32768 - 16 * 1999 = 784.
  std::string found;
  for (char a = 'A'; a <= 'Z' && found.empty(); ++a)
    for (char b = 'A'; b <= 'Z' && found.empty(); ++b)
      for (char c = 'A'; c <= 'Z' && found.empty(); ++c)
        for (char d = 'A'; d <= 'Z' && found.empty(); ++d) {
          std::string name{a, b, c, d};
          if (Sum16(name) == -32768) found = name;
        }
  if (found.empty())
    for (int n = 0; n < 100000 && found.empty(); ++n) {
      std::string name = "V" + std::to_string(n);
      if (Sum16(name) == -32768) found = name;
    }
  ASSERT_FALSE(found.empty());
  auto rs = TableState();
  Reference(*rs, found, 1);
  EXPECT_EQ(SlotOf(*rs, found), 784) << found;
}

TEST(VariableTable, CollidingNamesFollowTheProbeSequence) {
  // All four have the sum 7215 (home 1218): a step of +10 in the second letter is undone by
  // -10 in the third. They take home, home+1, home+4 and home+9.
  auto rs = TableState();
  for (const char* name : {"AAA", "AB7", "AC-", "AD#"}) Reference(*rs, name, 1);
  EXPECT_EQ(SlotOf(*rs, "AAA"), 1218);
  EXPECT_EQ(SlotOf(*rs, "AB7"), 1219);
  EXPECT_EQ(SlotOf(*rs, "AC-"), 1222);
  EXPECT_EQ(SlotOf(*rs, "AD#"), 1227);
  // Found again where they are.
  Reference(*rs, "AC-", 2);
  EXPECT_EQ(ReferencesOf(*rs, "AC-"), (std::vector<double>{1, 2}));
}

TEST(VariableTable, ProbeSequenceWrapsPastTheLastSlot) {
  // "!A/": 3300 + 650 + 47 = 3997 = 1999 + 1998, home 1998; "!B%" and "!C\x1b" have the same
  // sum. Next slots: 1998 + 1 = 1999 wraps to 0, then 0 + 3 = 3.
  auto rs = TableState();
  const std::string third = std::string("!C") + char(27);
  for (const std::string& name : {std::string("!A/"), std::string("!B%"), third})
    Reference(*rs, name, 1);
  EXPECT_EQ(SlotOf(*rs, "!A/"), 1998);
  EXPECT_EQ(SlotOf(*rs, "!B%"), 0);
  EXPECT_EQ(SlotOf(*rs, third), 3);
}

TEST(VariableTable, NamesAreCutAt32Characters) {
  auto rs = TableState();
  const std::string first32(32, 'Q');
  Reference(*rs, first32 + "ABCDEFGH", 1);
  Reference(*rs, first32 + "XYZ", 2);
  EXPECT_EQ(ReferencesOf(*rs, first32), (std::vector<double>{1, 2}));
  EXPECT_EQ(rs->xref.usedSlots, 1);
  EXPECT_EQ(rs->xref.longestName, 32);
}

TEST(VariableTable, NamesOnAProcedureLineCarryTheMarker) {
  auto rs = TableState();
  rs->xref.longestName = 1;
  rs->block.procHeaderPending = true;
  Reference(*rs, "ABC", 1);
  EXPECT_EQ(ReferencesOf(*rs,
                         "\xfe"
                         "ABC"),
            std::vector<double>{1});
  EXPECT_EQ(rs->xref.longestName, 4);
  // A 32-character name loses its last character to the marker.
  const std::string long32 = std::string(31, 'R') + "S";
  Reference(*rs, long32, 2);
  EXPECT_EQ(ReferencesOf(*rs, "\xfe" + std::string(31, 'R')), std::vector<double>{2});
  EXPECT_EQ(rs->xref.longestName, 32);
}

TEST(VariableTable, CrossReferenceOffStoresNothingButMeasuresNames) {
  auto rs = TableState();
  rs->options.crossReferenceOn = false;
  Reference(*rs, "ELEVENCHARS", 1);
  EXPECT_EQ(rs->xref.firstUsedSlot, kNoSlot);
  EXPECT_EQ(rs->counters.variableUses, 0);
  EXPECT_EQ(rs->xref.longestName, 11);
  // The length is the name's as the table would keep it: marked, and cut at 32 characters.
  struct Case {
    bool marked;
    std::string name;
    int longest;
  };
  for (const Case& c : {Case{true, "ABC", 4}, Case{true, std::string(31, 'R'), 32},
                        Case{true, std::string(32, 'R'), 32}, Case{false, std::string(32, 'Q'), 32},
                        Case{false, std::string(40, 'Q'), 32}}) {
    auto off = TableState();
    off->options.crossReferenceOn = false;
    off->xref.longestName = 1;
    off->block.procHeaderPending = c.marked;
    Reference(*off, c.name, 1);
    EXPECT_EQ(off->xref.longestName, c.longest) << c.name.size() << (c.marked ? " marked" : "");
    EXPECT_EQ(off->xref.firstUsedSlot, kNoSlot);
  }
}

TEST(VariableTable, APoolBlockHoldsAtMost254Characters) {
  // 31-character names take 32 bytes each; the 8th would bring the pool past 255
  // (224 + 31 + 2 = 257), so it starts a new pool.
  auto rs = TableState();
  const uint8_t* firstPool = rs->xref.currentPool;
  for (int i = 0; i < 8; ++i) Reference(*rs, std::string(30, 'N') + char('A' + i), 1);
  for (int i = 0; i < 7; ++i) {
    const uint8_t* at =
        rs->xref.slots[size_t(SlotOf(*rs, std::string(30, 'N') + char('A' + i)))].name;
    EXPECT_TRUE(at > firstPool && at < firstPool + 256) << i;
  }
  EXPECT_EQ(firstPool[0], 224);
  EXPECT_NE(rs->xref.currentPool, firstPool);
  EXPECT_EQ(rs->xref.currentPool[0], 32);

  // One-character names take 2 bytes: 127 of them fill a pool to 254, the 128th starts another.
  auto small = TableState();
  const uint8_t* pool = small->xref.currentPool;
  for (int c = 1; c <= 128; ++c) Reference(*small, std::string(1, char(c)), 1);
  EXPECT_EQ(pool[0], 254);
  EXPECT_EQ(small->xref.currentPool[0], 2);
}

TEST(VariableTable, ATableNeverSetUpStartsAtTheFirstName) {
  auto rs = NewRunState();
  Reference(*rs, "A", 1);
  EXPECT_EQ(ReferencesOf(*rs, "A"), std::vector<double>{1});
}

bool IsPrime(int n) {
  for (int d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return n > 1;
}

TEST(VariableTable, AFullProbeSequenceGrowsTheTable) {
  // Names of 20 characters whose last 16 are equal have the same sum (10^16 is a multiple of
  // 2^16), so all share one home slot; the 1000th finds no slot in 999 probes.
  auto rs = TableState(size_t(64) << 20);
  const std::string tail = "_SAME_SIXTEEN_CH";
  std::vector<std::string> names;
  for (int i = 0; i < 1200; ++i) {
    std::string head = {char('A' + i / 676), char('A' + i / 26 % 26), char('A' + i % 26), 'X'};
    names.push_back(head + tail);
  }
  for (size_t i = 0; i < names.size(); ++i) Reference(*rs, names[i], double(i + 1));
  EXPECT_GT(rs->xref.slots.size(), size_t(kVariableSlots));
  EXPECT_TRUE(IsPrime(int(rs->xref.slots.size())));
  EXPECT_FALSE(rs->flags.inputEnded);
  EXPECT_EQ(rs->xref.usedSlots, 1200);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(ReferencesOf(*rs, names[i]), std::vector<double>{double(i + 1)}) << names[i];
  // Known names are found in the grown table.
  Reference(*rs, names[0], 5000);
  EXPECT_EQ(ReferencesOf(*rs, names[0]), (std::vector<double>{1, 5000}));
}

TEST(VariableTable, MoreNamesThanSlotsLoseNothing) {
  auto rs = TableState(size_t(64) << 20);
  for (int i = 0; i < 5000; ++i) Reference(*rs, "V" + std::to_string(i), i + 1);
  for (int i = 0; i < 5000; ++i) Reference(*rs, "V" + std::to_string(i), i + 6000);
  EXPECT_EQ(rs->xref.usedSlots, 5000);
  EXPECT_FALSE(rs->flags.inputEnded);
  for (int i = 0; i < 5000; i += 7)
    EXPECT_EQ(ReferencesOf(*rs, "V" + std::to_string(i)),
              (std::vector<double>{double(i + 1), double(i + 6000)}));
  EXPECT_EQ(rs->counters.variableUses, 10000);
}

TEST(VariableTable, LineNumbersOfAnySizeKeepTheirValueAndSign) {
  // Line numbers up to 2147483646 are kept in the log itself, larger ones beside it.
  auto rs = TableState();
  Reference(*rs, "X", 2147483646);
  Reference(*rs, "Y", 3e12, 0);
  Reference(*rs, "X", 2147483647, 0);
  Reference(*rs, "X", 5e9);
  Reference(*rs, "X", 7, 0);
  Reference(*rs, "Y", 4294967296);
  EXPECT_EQ(ReferencesOf(*rs, "X"), (std::vector<double>{2147483646, -2147483647, 5e9, -7}));
  EXPECT_EQ(ReferencesOf(*rs, "Y"), (std::vector<double>{-3e12, 4294967296}));
}

TEST(VariableTable, NamesAlikeButForTheirLastBytesStayApart) {
  // A grown table takes the home slot from the sum * 31 + code: "...Bb" and "...CC" have the
  // same sum (66 * 31 + 98 = 67 * 31 + 67), the same length and the same first 16 bytes, so
  // the second probes the first one's slot.
  auto rs = TableState(size_t(64) << 20);
  for (int i = 0; i < 5000; ++i) Reference(*rs, "V" + std::to_string(i), 1);
  ASSERT_GT(rs->xref.slots.size(), size_t(kVariableSlots));
  const std::string a = "ABCDEFGHIJKLMNOPBb", b = "ABCDEFGHIJKLMNOPCC";
  EXPECT_EQ(HomeSlot(a, int(rs->xref.slots.size())), HomeSlot(b, int(rs->xref.slots.size())));
  Reference(*rs, a, 7);
  Reference(*rs, b, 8);
  Reference(*rs, a, 9);
  // Names alike but for their length: a zero byte does not end a name.
  const std::string ab0("AB\0", 3);
  Reference(*rs, ab0, 10);
  Reference(*rs, "AB", 11);
  EXPECT_EQ(ReferencesOf(*rs, a), (std::vector<double>{7, 9}));
  EXPECT_EQ(ReferencesOf(*rs, b), std::vector<double>{8});
  EXPECT_EQ(ReferencesOf(*rs, ab0), std::vector<double>{10});
  EXPECT_EQ(ReferencesOf(*rs, "AB"), std::vector<double>{11});
  EXPECT_EQ(rs->xref.usedSlots, 5004);
}

TEST(VariableTable, UseCountDoesNotWrapAt16Bits) {
  auto rs = TableState(size_t(64) << 20);
  for (int i = 1; i <= 40000; ++i) Reference(*rs, "N", i);
  EXPECT_EQ(rs->counters.variableUses, 40000);
  EXPECT_EQ(ReferencesOf(*rs, "N").size(), 40000u);
}

}  // namespace
