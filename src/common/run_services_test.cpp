// Tests of the services every pass uses: file lookup, upper-casing, the tone.
#include "common/run_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io_error.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

TEST(FileExists, TrueOnlyForFilesThatCanBeOpenedForWriting) {
  TempDir dir;
  auto rs = NewRunState();
  WriteFileBytes("HERE.PRG", "x");
  WriteFileBytes("LOCKED.PRG", "x");
  ::chmod("LOCKED.PRG", 0444);
  EXPECT_TRUE(FileExists(*rs, "HERE.PRG"));
  EXPECT_FALSE(FileExists(*rs, ""));
  EXPECT_FALSE(FileExists(*rs, "GONE.PRG"));
  // Root passes the permission check whatever the file's mode, so the read-only case is checked
  // only for other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(FileExists(*rs, "LOCKED.PRG"));
  }
  // A folder exists but cannot be opened for writing, so it counts as missing.
  EXPECT_FALSE(FileExists(*rs, "."));
}

TEST(UpcaseChecked, OnlyLettersAToZChange) {
  auto rs = NewRunState();
  EXPECT_EQ(UpcaseChecked(*rs, "abc.prg").str(), "ABC.PRG");
  // The brace is the byte right after z, so a range one too wide would change it; the two bytes
  // above 127 must stay as well.
  EXPECT_EQ(UpcaseChecked(*rs, "z\x82\xe9{").str(), "Z\x82\xe9{");
}

TEST(UpcaseChecked, PollsTheAbortKeyWhileProcessing) {
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "k");
  UpcaseChecked(*rs, "a");
  EXPECT_TRUE(KeyPressed(rs->machine));  // at the prompts a key typed ahead is kept
  rs->flags.processing = true;
  UpcaseChecked(*rs, "a");
  EXPECT_FALSE(KeyPressed(rs->machine));  // the waiting key was read
  // 0x1b is Escape: the poll ends the run by throwing RunEnd, where the earlier k was only read.
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  EXPECT_THROW(UpcaseChecked(*rs, "a"), RunEnd);
}

TEST(Beep, SoundsThreeTones) {
  auto rs = NewRunState();
  Beep(*rs);
  EXPECT_EQ(rs->machine.console.bells, 3);
}

}  // namespace
