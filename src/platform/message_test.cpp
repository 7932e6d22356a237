// Tests of the message form: one line, the file first when there is one.
#include "platform/message.h"

#include <gtest/gtest.h>

TEST(Message, OneLineNamingTheFile) {
  struct Case {
    const char* file;
    const char* what;
    const char* line;
  } cases[] = {
      {"SUB.PRG", "called from MAIN.PRG line 12, not found",
       "quillon: SUB.PRG: called from MAIN.PRG line 12, not found\n"},
      {"", "no main program named", "quillon: no main program named\n"},
      {"a\nb.prg", "Runtime error 2: gone\r\n", "quillon: a b.prg: Runtime error 2: gone  \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageLine(c.file, c.what), c.line) << c.what;
}
