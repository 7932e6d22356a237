// Tests of the key services: a lone ESC against ESC with bytes behind it, the end of the key
// input, keys from a real pipe, and the line input with echo.
#include "platform/machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

static std::unique_ptr<Machine> ScriptedMachine(std::string_view keys) {
  auto m = std::make_unique<Machine>();
  KeyboardFromScript(m->keyboard, keys);
  return m;
}

TEST(Machine, LoneEscHasNothingBehindIt) {
  auto m = ScriptedMachine("\x1b");
  ASSERT_TRUE(KeyPressed(*m));
  EXPECT_EQ(ReadKey(*m), 27);
  EXPECT_FALSE(KeyFollows(*m));
}

TEST(Machine, AnArrowKeyIsOneExtendedKeyAndNoEsc) {
  auto m = ScriptedMachine("\x1b[A");
  EXPECT_EQ(ReadKey(*m), 0);
  EXPECT_TRUE(KeyFollows(*m));
  EXPECT_EQ(ReadKey(*m), 72);
  EXPECT_FALSE(KeyFollows(*m));
}

TEST(Machine, TypedKeysPassOverSpecialKeys) {
  auto m = ScriptedMachine("\x1b[Da\x1bOP\x1b[6~\r");
  EXPECT_EQ(ReadTypedKey(*m), 'a');
  EXPECT_EQ(ReadTypedKey(*m), '\r');
  EXPECT_EQ(ReadTypedKey(*m), 27);  // the end of the input
  // Left edits a line as Backspace does; Up and F12 do nothing.
  m = ScriptedMachine("ab\x1b[D\x1b[Ac\x1b[24~\r");
  EXPECT_EQ(ReadLineEcho(*m), "ac");
}

TEST(Machine, EndOfInputGivesEscAndNoKey) {
  auto m = ScriptedMachine("x");
  EXPECT_EQ(ReadKey(*m), 'x');
  for (int i = 0; i < 10000; ++i) ASSERT_FALSE(KeyPressed(*m));
  EXPECT_EQ(ReadKey(*m), 27);
  EXPECT_EQ(ReadKey(*m), 27);
  EXPECT_FALSE(KeyFollows(*m));
}

TEST(Machine, KeysFromARealPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  auto m = std::make_unique<Machine>();
  KeyboardFromFd(m->keyboard, ends[0]);
  EXPECT_FALSE(m->keyboard.isTerminal);
  EXPECT_FALSE(KeyPressed(*m));  // nothing written yet
  ASSERT_EQ(::write(ends[1], "a\x1b", 2), 2);
  EXPECT_EQ(ReadKey(*m), 'a');
  EXPECT_TRUE(KeyFollows(*m));
  EXPECT_EQ(ReadKey(*m), 27);
  EXPECT_FALSE(KeyFollows(*m));  // the writer is still there, but nothing more came: lone ESC
  ASSERT_EQ(::write(ends[1], "\x1b[B", 3), 3);
  EXPECT_EQ(ReadKey(*m), 0);  // Down
  EXPECT_TRUE(KeyFollows(*m));
  EXPECT_EQ(ReadKey(*m), 80);
  ::close(ends[1]);
  EXPECT_EQ(ReadKey(*m), 27);  // end of the pipe
  EXPECT_TRUE(m->keyboard.ended);
  EXPECT_FALSE(KeyFollows(*m));
  EXPECT_FALSE(KeyPressed(*m));
  ::close(ends[0]);
}

TEST(Machine, KeyPressedSeesAPipeByteWithinAFewMilliseconds) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  auto m = std::make_unique<Machine>();
  KeyboardFromFd(m->keyboard, ends[0]);
  EXPECT_FALSE(KeyPressed(*m));
  ASSERT_EQ(::write(ends[1], "k", 1), 1);
  long long start = MonotonicMicros();
  bool seen = false;
  while (!seen && MonotonicMicros() - start < 1000000) seen = KeyPressed(*m);
  EXPECT_TRUE(seen);
  EXPECT_EQ(ReadKey(*m), 'k');
  ::close(ends[1]);
  ::close(ends[0]);
}

TEST(Machine, ReadLineEchoEditsAndEchoes) {
  auto m = ScriptedMachine(
      "ab\bc\x01\x1b"
      "d\rnext");
  ConsoleGotoXY(m->console, 1, 2);
  ConsoleWrite(m->console, "Mask: ");
  EXPECT_EQ(ReadLineEcho(*m), "acd");
  std::string row = ConsoleRowText(m->console, 2);
  EXPECT_EQ(row.substr(0, 10), "Mask: acd ");
  EXPECT_EQ(ConsoleWhereX(m->console), 1);  // Enter ends the line on the screen too
  EXPECT_EQ(ConsoleWhereY(m->console), 3);
  EXPECT_EQ(ReadKey(*m), 'n');
}

TEST(Machine, ReadLineEchoKeepsAtMostMaxLengthAndEndsAtEndOfInput) {
  auto m = ScriptedMachine("\b\babcdef");
  EXPECT_EQ(ReadLineEcho(*m, 4), "abcd");
  EXPECT_EQ(ConsoleRowText(m->console, 1).substr(0, 5), "abcd ");
}

TEST(Machine, ToneCountsBellsAndDelaysOnlyWhenReal) {
  auto m = ScriptedMachine("");
  long long start = MonotonicMicros();
  Tone(*m, 860, 75);
  Tone(*m, 630, 75);
  Delay(*m, 500);
  EXPECT_EQ(m->console.bells, 2);
  EXPECT_LT(MonotonicMicros() - start, 100000);
  m->realDelays = true;
  start = MonotonicMicros();
  Delay(*m, 30);
  EXPECT_GE(MonotonicMicros() - start, 30000);
}

TEST(Machine, TerminalKeysAreRawWhileRunning) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  auto m = std::make_unique<Machine>();
  KeyboardFromFd(m->keyboard, slave);
  EXPECT_TRUE(m->keyboard.isTerminal);
  struct termios mode {};
  ::tcgetattr(slave, &mode);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u);
  ASSERT_EQ(::write(master, "a\r\x7f", 3), 3);
  EXPECT_EQ(ReadKey(*m), 'a');   // no line end needed
  EXPECT_EQ(ReadKey(*m), '\r');  // Enter stays CR
  EXPECT_EQ(ReadKey(*m), '\b');  // the Backspace key gives BS
  KeyboardStop(m->keyboard);
  ::tcgetattr(slave, &mode);
  EXPECT_NE(mode.c_lflag & ICANON, 0u);
  EXPECT_NE(mode.c_lflag & ECHO, 0u);
  ::close(slave);
  ::close(master);
}
