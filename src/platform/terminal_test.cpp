// Tests of the terminal backend that need no terminal: nothing is drawn or written when standard
// output is not a terminal, and the plain-text copy of the screen.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/console.h"

TEST(Terminal, WritesNothingWhenStandardOutputIsNoTerminal) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  ::dup2(ends[1], STDOUT_FILENO);
  Terminal t;
  Console c;
  TerminalStart(t);
  bool active = t.active;
  ConsoleWrite(c, "hello\a");
  TerminalPresentNow(t, c);
  TerminalPresent(t, c);
  t.printScreenAtExit = true;
  TerminalStop(t, c);
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(ends[1]);
  char byte;
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  EXPECT_LE(::read(ends[0], &byte, 1), 0);
  ::close(ends[0]);
  EXPECT_FALSE(active);
  EXPECT_FALSE(t.active);
}

TEST(Terminal, PlainTextCopyOfTheScreen) {
  Console c;
  ConsoleGotoXY(c, 3, 2);
  ConsoleWrite(c, "Totals:   ");
  ConsoleGotoXY(c, 1, 4);
  ConsoleWrite(c, "\xB3 bar \xFE");
  EXPECT_EQ(ConsolePlainText(c), "\n  Totals:\n\n\u2502 bar \u25A0\n");
  ConsoleGotoXY(c, 80, 24);
  ConsoleWrite(c, std::string_view("\0", 1));  // shown as a blank
  EXPECT_EQ(ConsolePlainText(c), "\n  Totals:\n\n\u2502 bar \u25A0\n");
  EXPECT_EQ(ConsolePlainText(Console{}), "");
}
