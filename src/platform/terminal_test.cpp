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

TEST(Terminal, ProgressLineFromTheStatusRows) {
  Console c;
  ConsoleGotoXY(c, 1, 23);
  ConsoleWrite(c, "Input File Name: MAIN.Prg");
  ConsoleGotoXY(c, 35, 23);
  ConsoleWrite(c, "14:05:09");
  ConsoleGotoXY(c, 1, 24);
  ConsoleWrite(c, "Reading Line #:  120 ");  // the count in columns 16 to 20
  EXPECT_EQ(ProgressLine(c, 79), "Reading Line #:  120  Input File Name: MAIN.Prg");
  ConsoleGotoXY(c, 21, 24);
  ConsoleWrite(c, "I");
  ConsoleGotoXY(c, 50, 24);
  ConsoleWrite(c, "Include File Name:    UTILS.PRG");
  EXPECT_EQ(ProgressLine(c, 79), "Reading Line #:  120I  Include File Name:  UTILS.PRG");
  EXPECT_EQ(ProgressLine(c, 10), "Reading Li");
  ConsoleGotoXY(c, 1, 24);
  ConsoleClearToEndOfLine(c);
  ConsoleWrite(c, "Writing Variable: M->TOTAL \xb3");
  EXPECT_EQ(ProgressLine(c, 79), "Writing Variable: M->TOTAL \u2502");
}

TEST(Terminal, ProgressShowsOneLineAndClearsItAtTheEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  Terminal t;
  Console c;
  TerminalStartProgress(t, ends[1]);
  EXPECT_EQ(t.progressFd, -1);  // a pipe is no terminal: nothing is shown
  t.progressFd = ends[1];       // as on a terminal
  ConsoleGotoXY(c, 1, 24);
  ConsoleWrite(c, "Writing Variable: A");
  TerminalPresent(t, c);
  ConsoleWrite(c, "B");
  TerminalPresent(t, c);  // too soon: not redrawn
  TerminalStop(t, c);
  ::close(ends[1]);
  char bytes[64] = {};
  ssize_t n = ::read(ends[0], bytes, sizeof bytes - 1);
  ::close(ends[0]);
  EXPECT_EQ(std::string(bytes, size_t(n > 0 ? n : 0)), "\rWriting Variable: A\x1b[K\r\x1b[K");
  EXPECT_EQ(t.progressFd, -1);
}
