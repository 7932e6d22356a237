// Tests of the variables overflow file: the records of one spill and of a second spill that
// continues a name and adds others, the spill brought on by short memory, and record numbers
// past 16 bits.
#include "xref/overflow_store.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "state/run_state.h"
#include "support/test_support.h"
#include "support/xref_fixture.h"
#include "xref/variable_table.h"

namespace {

const std::string kFile = "VellVars.Add";
const std::string kNul(1, '\0');
const std::string kEmpty = "    0";

std::unique_ptr<RunState> BigTable() {
  auto rs = NewRunState();
  ArenaConfigure(rs->machine.memory, size_t(1) << 20);
  InitVariableTable(*rs);
  return rs;
}

void ExpectRecord(const RawRecord& r, const std::string& name, std::vector<std::string> fields,
                  int a, int b, const std::string& what) {
  while (fields.size() < 5) fields.push_back(kEmpty);
  EXPECT_EQ(r.name(), name) << what;
  EXPECT_EQ(r.reserved(), std::string(7, '\0')) << what;
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(r.field(k), fields[size_t(k - 1)]) << what << " field " << k;
  EXPECT_EQ(r.a(), a) << what;
  EXPECT_EQ(r.b(), b) << what;
  // Every byte past the name's and the fields' text is zero.
  EXPECT_EQ(r.bytes.substr(1 + name.size(), 32 - name.size()), std::string(32 - name.size(), '\0'))
      << what;
  for (size_t k = 0; k < 5; ++k)
    EXPECT_EQ(r.bytes.substr(40 + 18 * k + 1 + fields[k].size(), 17 - fields[k].size()),
              std::string(17 - fields[k].size(), '\0'))
        << what << " field " << k + 1;
}

// "B" twice, "A" twelve times (line 15 outside every block), "C" with long line numbers.
void FirstSpill(RunState& rs) {
  Reference(rs, "B", 1);
  Reference(rs, "B", 2, 0);
  for (int line = 10; line <= 21; ++line) Reference(rs, "A", line, line == 15 ? 0 : 1);
  Reference(rs, "C", 123, 0);
  Reference(rs, "C", 123456, 0);
  Reference(rs, "C", 1234567, 1);
  SpillVariables(rs);
}

TEST(OverflowStore, FirstSpillWritesHeaderAndNamesInOrder) {
  TempDir dir;
  auto rs = BigTable();
  FirstSpill(*rs);

  auto records = RecordsOf(RecordFileBytes(rs->xref.overflowFile));
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].a(), 6);  // next free record
  EXPECT_EQ(records[0].b(), 5);  // last head record
  ExpectRecord(records[1], "A", {"   10 ", "   11 ", "   12 ", "   13 ", "   14 "}, 2, 4, "A head");
  ExpectRecord(records[2], kNul, {"   15*", "   16 ", "   17 ", "   18 ", "   19 "}, 3, 0, "A 2");
  ExpectRecord(records[3], kNul, {"   20 ", "   21 "}, 0, 0, "A 3");
  ExpectRecord(records[4], "B", {"    1 ", "    2*"}, 0, 5, "B head");
  // Longer numbers keep every digit and their marker.
  ExpectRecord(records[5], "C", {"  123*", "123456*", "1234567 "}, 0, 0, "C head");

  EXPECT_TRUE(rs->xref.overflowHasData);
  EXPECT_EQ(rs->xref.lastHeadRecord, 5);
  EXPECT_EQ(rs->xref.firstUsedSlot, kNoSlot);
  EXPECT_EQ(rs->xref.usedSlots, 0);
  EXPECT_EQ(ArenaMark(rs->machine.memory), rs->xref.heapMark + 256);  // only a fresh pool
  EXPECT_TRUE(RecordFileIsOpen(rs->xref.overflowFile));  // the run's own, open to its end
  EXPECT_FALSE(PathExists(kFile));
}

TEST(OverflowStore, SecondSpillContinuesKnownNamesAndAppendsNewOnes) {
  TempDir dir;
  auto rs = BigTable();
  FirstSpill(*rs);
  auto before = RecordsOf(RecordFileBytes(rs->xref.overflowFile));
  Reference(*rs, "D", 33);
  Reference(*rs, "A", 30);
  Reference(*rs, "AA", 32);
  Reference(*rs, "A", 31, 0);
  SpillVariables(*rs);

  auto records = RecordsOf(RecordFileBytes(rs->xref.overflowFile));
  ASSERT_EQ(records.size(), 9u);
  EXPECT_EQ(records[0].a(), 9);
  EXPECT_EQ(records[0].b(), 8);
  EXPECT_EQ(records[1].bytes, before[1].bytes);
  EXPECT_EQ(records[2].bytes, before[2].bytes);
  EXPECT_EQ(records[4].bytes, before[4].bytes);
  // A's last record now leads to its continuation; no second head record for A.
  ExpectRecord(records[3], kNul, {"   20 ", "   21 "}, 6, 0, "A 3");
  ExpectRecord(records[6], kNul, {"   30 ", "   31*"}, 0, 0, "A 4");
  // The new names continue the chain of head records after the first spill's last one.
  ExpectRecord(records[5], "C", {"  123*", "123456*", "1234567 "}, 0, 7, "C head");
  ExpectRecord(records[7], "AA", {"   32 "}, 0, 8, "AA head");
  ExpectRecord(records[8], "D", {"   33 "}, 0, 0, "D head");
}

TEST(OverflowStore, EscDuringASpillEndsTheRunWithTheFileAsItWas) {
  TempDir dir;
  auto rs = BigTable();
  FirstSpill(*rs);
  const std::string before = RecordFileBytes(rs->xref.overflowFile);
  Reference(*rs, "E", 40);
  OpenListing(*rs);
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  try {
    SpillVariables(*rs);
    FAIL() << "ESC must end the run";
  } catch (const RunEnd& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(RecordFileBytes(rs->xref.overflowFile), before);
  EXPECT_EQ(ReadFileBytes("OUT.FMT"), "\f");
  EXPECT_TRUE(rs->flags.abortRequested);
}

TEST(OverflowStore, FirstSpillLeavesAFileOfTheOverflowNameAlone) {
  TempDir dir;
  WriteFileBytes(kFile, std::string(RawRecord::kBytes * 4, 'x'));
  auto rs = BigTable();
  Reference(*rs, "ONLY", 7);
  SpillVariables(*rs);
  auto records = RecordsOf(RecordFileBytes(rs->xref.overflowFile));
  ASSERT_EQ(records.size(), 2u);
  ExpectRecord(records[1], "ONLY", {"    7 "}, 0, 0, "ONLY head");
  EXPECT_EQ(records[0].a(), 2);
  EXPECT_EQ(records[0].b(), 1);
  EXPECT_EQ(ReadFileBytes(kFile), std::string(RawRecord::kBytes * 4, 'x'));
}

TEST(OverflowStore, ShortMemorySpillsBeforeTheNextBlock) {
  // Each new name takes one reference block; the table spills when fewer than 384 bytes
  // would be left before a block is taken.
  TempDir dir;
  auto rs = NewRunState();
  const size_t arena = 1024, pool = 256, block = kBlockBytes;
  ArenaConfigure(rs->machine.memory, arena);
  InitVariableTable(*rs);
  const int fit = int((arena - pool - 384) / block) + 1;
  for (int i = 0; i < fit; ++i) Reference(*rs, "N" + std::to_string(i + 10), i + 1);
  EXPECT_FALSE(RecordFileIsOpen(rs->xref.overflowFile));
  EXPECT_EQ(rs->xref.usedSlots, fit);
  Reference(*rs, "M", 99);
  ASSERT_TRUE(RecordFileIsOpen(rs->xref.overflowFile));
  EXPECT_EQ(rs->xref.usedSlots, 1);
  EXPECT_EQ(ReferencesOf(*rs, "M"), std::vector<double>{99});
  auto records = RecordsOf(RecordFileBytes(rs->xref.overflowFile));
  ASSERT_EQ(records.size(), size_t(fit + 1));
  for (int i = 0; i < fit; ++i)
    EXPECT_EQ(records[size_t(i + 1)].name(), "N" + std::to_string(i + 10));
  EXPECT_EQ(rs->counters.variableUses, fit + 1);
}

TEST(OverflowStore, RecordNumbersGoPast32767) {
  TempDir dir;
  auto rs = BigTable();
  Reference(*rs, "A", 1);
  SpillVariables(*rs);
  // Pretend the file has grown past the 32,767 records of 16-bit numbers.
  rs->xref.nextFree = 40000;
  Reference(*rs, "B", 2);
  for (int line = 3; line <= 8; ++line) Reference(*rs, "C", line);
  SpillVariables(*rs);
  auto records = RecordsOf(RecordFileBytes(rs->xref.overflowFile));
  ASSERT_EQ(records.size(), 40003u);
  EXPECT_EQ(records[0].a(), 40003);
  EXPECT_EQ(records[0].b(), 40001);
  EXPECT_EQ(records[1].b(), 40000);
  ExpectRecord(records[40000], "B", {"    2 "}, 0, 40001, "B head");
  ExpectRecord(records[40001], "C", {"    3 ", "    4 ", "    5 ", "    6 ", "    7 "}, 40002, 0,
               "C head");
  ExpectRecord(records[40002], kNul, {"    8 "}, 0, 0, "C 2");

  // At the last number a 32-bit field holds, the spill ends the run with nothing written.
  rs->xref.nextFree = int(kLastRecordNumber - 1);
  Reference(*rs, "D", 3);
  Reference(*rs, "E", 4);
  const std::string before = RecordFileBytes(rs->xref.overflowFile);
  try {
    SpillVariables(*rs);
    FAIL() << "a spill past the last record number must end the run";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.fileName, "./");  // the folder: the overflow file itself has no name
    EXPECT_EQ(e.code, 201);
  }
  EXPECT_EQ(RecordFileBytes(rs->xref.overflowFile), before);
}

// The line fields of the chain of records that starts at record `head`, in chain order.
std::vector<std::string> ChainFields(const std::vector<RawRecord>& records, int head) {
  std::vector<std::string> fields;
  for (int r = head; r > 0; r = records[size_t(r)].a())
    for (int k = 1; k <= 5; ++k)
      if (records[size_t(r)].field(k) != kEmpty) fields.push_back(records[size_t(r)].field(k));
  return fields;
}

TEST(OverflowStore, EveryNameHasOneChainHoweverManyNamesWereStoredBefore) {
  // Names alike in their first 16 bytes, names that begin others, a zero byte, the marker:
  // each must be told from the others when a later spill finds it among the stored names.
  const std::string sixteen = "ABCDEFGHIJKLMNOP";
  const std::vector<std::string> alike = {
      "AB",
      std::string("AB\0", 3),
      "ABC",
      sixteen,
      sixteen + "Q",
      sixteen + "R",
      sixteen + "QQ",
      "\xfe"
      "AB",
  };
  std::vector<std::string> fillers;
  for (int i = 0; i < 100; ++i) fillers.push_back("N" + std::to_string(100 + i));
  const std::string late = sixteen + "QR";  // stored by the spill of few names

  TempDir dir;
  auto rs = BigTable();
  // Spill 1: every name at line 1. Spill 2: two names at line 2, far fewer than those stored.
  // Spill 3: every name again at line 3.
  for (const std::string& n : fillers) Reference(*rs, n, 1);
  for (const std::string& n : alike) Reference(*rs, n, 1);
  SpillVariables(*rs);
  Reference(*rs, late, 2);
  Reference(*rs, "N150", 2);
  SpillVariables(*rs);
  for (const std::string& n : alike) Reference(*rs, n, 3);
  Reference(*rs, late, 3);
  for (const std::string& n : fillers) Reference(*rs, n, 3);
  SpillVariables(*rs);

  // The head records, in the order of their chain: the first spill's names in byte order (the
  // names beginning with capitals, then the fillers, then the marked name), then the late one.
  std::vector<std::string> heads = {"AB",          std::string("AB\0", 3), "ABC",        sixteen,
                                    sixteen + "Q", sixteen + "QQ",         sixteen + "R"};
  heads.insert(heads.end(), fillers.begin(), fillers.end());
  heads.push_back(
      "\xfe"
      "AB");
  heads.push_back(late);
  const auto records = RecordsOf(RecordFileBytes(rs->xref.overflowFile));
  std::vector<std::string> found;
  for (int r = 1; r > 0; r = records[size_t(r)].b()) {
    found.push_back(records[size_t(r)].name());
    std::vector<std::string> lines = {"    1 ", "    3 "};
    if (found.back() == "N150") lines = {"    1 ", "    2 ", "    3 "};
    if (found.back() == late) lines = {"    2 ", "    3 "};
    EXPECT_EQ(ChainFields(records, r), lines) << found.back();
  }
  EXPECT_EQ(found, heads);
}

TEST(OverflowStore, LineFieldsKeepEveryDigitAndTheMarker) {
  struct Case {
    double line;
    const char* field;
  };
  for (Case c : {Case{123, "  123 "}, Case{-123, "  123*"}, Case{7, "    7 "},
                 Case{-99999, "99999*"}, Case{-123456, "123456*"}, Case{1234567, "1234567 "},
                 Case{100, "  100 "}, Case{-10000, "10000*"}, Case{100005, "100005 "},
                 Case{1000000, "1000000 "}, Case{-9999999, "9999999*"}, Case{10000000, "10000000 "},
                 Case{-9007199254740992, "9007199254740992*"}, Case{0, "    0 "},
                 Case{-1e16, "10000000000000000"}})  // 17 digits fill the field
    EXPECT_EQ(LineFieldText(c.line).str(), c.field) << c.line;
}

}  // namespace
