// Tests of the abort key.
#include "common/abort_key.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

TEST(CheckAbortKey, LoneEscWritesFormFeedClosesAndEndsTheRun) {
  TempDir dir;
  auto rs = NewRunState();
  OpenListing(*rs);
  TextWrite(rs->files.listingFile, "abc");
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  // The try block is used instead of EXPECT_THROW so that the status carried by RunEnd can be
  // checked too.
  try {
    CheckAbortKey(*rs);
    FAIL() << "a lone ESC must end the run";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(rs->flags.abortRequested);
  EXPECT_FALSE(WriterIsOpen(rs->files.listingFile));
  // Read only after the writer is closed; the form feed must come last, behind the text already
  // written.
  std::string bytes = ReadFileBytes("OUT.FMT");
  EXPECT_EQ(bytes, "abc\f");
}

// With no OpenListing the writer is not open, so the form feed and close are skipped, yet the flag
// is still set before the throw.
TEST(CheckAbortKey, LoneEscBeforeTheOutputExistsTouchesNoFile) {
  TempDir dir;
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  EXPECT_THROW(CheckAbortKey(*rs), RunEnd);
  EXPECT_TRUE(rs->flags.abortRequested);
}

TEST(CheckAbortKey, EscWithAKeyBehindItAndOtherKeysAreSwallowed) {
  TempDir dir;
  auto rs = NewRunState();
  OpenListing(*rs);
  // The hex escape ends at x because x is no hex digit; a letter from a to f there would be taken
  // into it.
  KeyboardFromScript(rs->machine.keyboard, "\x1bxq");
  EXPECT_NO_THROW(CheckAbortKey(*rs));  // the ESC, with x behind it
  EXPECT_NO_THROW(CheckAbortKey(*rs));  // x
  EXPECT_FALSE(rs->flags.abortRequested);
  EXPECT_TRUE(WriterIsOpen(rs->files.listingFile));
  EXPECT_NO_THROW(PollAbortKey(*rs));  // q
  // Three calls have taken three keys, one each, so none is left.
  EXPECT_FALSE(KeyPressed(rs->machine));
  EXPECT_EQ(CloseListing(*rs), "");
}

TEST(PollAbortKey, NoKeyNoReadALoneEscEndsTheRun) {
  auto rs = NewRunState();
  EXPECT_NO_THROW(PollAbortKey(*rs));
  EXPECT_FALSE(rs->flags.abortRequested);
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  EXPECT_THROW(PollAbortKey(*rs), RunEnd);
  EXPECT_TRUE(rs->flags.abortRequested);
}

}  // namespace
