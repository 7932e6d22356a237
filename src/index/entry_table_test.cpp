// Tests of a table's name index: the first entry of a name among the entries in use, and every
// kind of change to the entries or their number seen by the next look-up.
#include "index/entry_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/index_fixture.h"

namespace {

ProcEntry Named(std::string_view name) {
  return MakeEntry("I", "", "", name);
}

TEST(EntryTable, FindsTheFirstEntryOfANameAmongTheEntriesInUse) {
  EntryTable t(4);
  t[1] = Named(" Sub.prg ");
  t[2] = MakeEntry("P", "    3", "", Padded32("Utils"), "MAIN.PRG    ");
  t[3] = Named("SUB.PRG");
  t[4] = Named("LAST.PRG");
  struct Case {
    const char* form;
    int count;
    int found;
  } cases[] = {
      {"SUB.PRG", 3, 1},   // blanks trimmed, letters in capitals; the first of two
      {"UTILS", 3, 2},     // padded to 32
      {"UTILS", 1, 0},     // past the entries in use
      {"Utils", 3, 0},     // the form is in capitals
      {"SUB", 3, 0},       // a whole name only
      {"UTILS ", 3, 0},    // the form is not trimmed
      {"", 3, 0},          // an empty name is in no entry used here
      {"LAST.PRG", 4, 4},  // the last entry
      {"SUB.PRG", 0, 0},   // no entries in use
      {"LAST.PRG", 9, 4},  // a count past the table stops at its end
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.FindName(c.form, c.count), c.found) << c.form << " in " << c.count;
}

TEST(EntryTable, EveryChangeIsSeenByTheNextLookUp) {
  EntryTable t(3);
  int count = 0;
  struct Step {
    const char* change;
    std::function<void()> make;
    const char* form;
    int found;
  };
  const Step steps[] = {
      {"two entries",
       [&] {
         t[1] = Named("A.PRG");
         t[2] = Named("B.PRG");
         count = 2;
       },
       "B.PRG", 2},
      {"a name written in place", [&] { t[2].name = "C.PRG"; }, "B.PRG", 0},
      {"the new name", [] {}, "C.PRG", 2},
      {"an entry added",
       [&] {
         t[3] = Named("B.PRG");
         count = 3;
       },
       "B.PRG", 3},
      {"moved down as a spill compacts",
       [&] {
         t[1] = t[3];
         t[3] = ProcEntry{};
         count = 2;
       },
       "B.PRG", 1},
      {"the name moved over is gone", [] {}, "A.PRG", 0},
      {"the count alone", [&] { count = 1; }, "C.PRG", 0},
      {"and back", [&] { count = 2; }, "C.PRG", 2},
      {"grown",
       [&] {
         t.resize(41);
         t[40] = Named("D.PRG");
         count = 40;
       },
       "D.PRG", 40},
      {"an entry emptied", [&] { t[40] = ProcEntry{}; }, "D.PRG", 0},
      {"none in use", [&] { count = 0; }, "B.PRG", 0},
  };
  for (const Step& s : steps) {
    s.make();
    EXPECT_EQ(t.FindName(s.form, count), s.found) << s.change;
  }
}

// The index follows the table one entry at a time, as the runs fill it: an entry renamed to a
// name a later entry already has wins again, being the first; renamed back, it leaves the name.
TEST(EntryTable, TheFirstOfTwoEqualNamesWinsWhateverOrderTheyWereIndexedIn) {
  EntryTable t(2000);
  int count = 0;
  for (int i = 1; i <= 2000; ++i) {
    EXPECT_EQ(t.FindName("N" + std::to_string(i) + ".PRG", count), 0) << i;
    t[size_t(i)] = Named("N" + std::to_string(i) + ".PRG");
    count = i;
  }
  EXPECT_EQ(t.FindName("N1500.PRG", count), 1500);
  t[7].name = "N1500.PRG";
  EXPECT_EQ(t.FindName("N1500.PRG", count), 7);
  EXPECT_EQ(t.FindName("N7.PRG", count), 0);
  t[7].name = "N7.PRG";
  EXPECT_EQ(t.FindName("N1500.PRG", count), 1500);
  EXPECT_EQ(t.FindName("N7.PRG", count), 7);
  t.resize(10);  // cut off: the entries made again past the cut are empty
  t.resize(2001);
  EXPECT_EQ(t.FindName("N1500.PRG", 2000), 0);
  EXPECT_EQ(t.FindName("N9.PRG", 2000), 9);
}

TEST(EntryTable, ManyNamesEachFoundAtItsEntry) {
  EntryTable t(300);
  for (int i = 1; i <= 300; ++i) t[size_t(i)] = Named("N" + std::to_string(i) + ".PRG");
  for (int i = 1; i <= 300; ++i) {
    EXPECT_EQ(t.FindName("N" + std::to_string(i) + ".PRG", 300), i);
    EXPECT_EQ(t.FindName("N" + std::to_string(i) + ".PRG", 150), i <= 150 ? i : 0);
  }
  EXPECT_EQ(t.FindName("N301.PRG", 300), 0);
}

}  // namespace
