// Overflow folders typed at key O: a folder too long for the whole file name is not used.
#include <gtest/gtest.h>

#include <string>

#include "screen/options_menu.h"
#include "state/run_state.h"
#include "support/test_support.h"

TEST(OverflowPaths, AFolderTooLongForTheFileNameIsNotUsed) {
  auto rs = NewRunState();
  const std::string longFolder(60, 'a');  // with "\" and "VellVars.Add" beyond 64 characters
  const std::string fits(51, 'b');        // "\" and "VellVars.Add" make exactly 64
  KeyboardFromScript(rs->machine.keyboard, longFolder + "\r" + fits + "\rover\r");
  bool pathSet = false;
  AskOverflowPaths(*rs, pathSet);
  EXPECT_TRUE(pathSet);
  EXPECT_EQ(rs->names.varOverflowName, "VellVars.Add");
  EXPECT_EQ(rs->names.incOverflowName, fits + "\\VellInc.Add");
  EXPECT_EQ(rs->names.procOverflowName, "over\\VellProc.Add");
}
