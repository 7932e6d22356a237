// Keys as raw bytes from the terminal, from a pipe, or from a script given by a test.
// The key test is cheap: it looks at the operating system only every so many calls.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"

struct Keyboard {
  int fd = -1;                 // source of bytes; -1 when keys come only from `queued`
  std::deque<uint8_t> queued;  // keys read but not yet delivered (a test script is put here);
                               // a terminal's special keys as 0 and the DOS scan code
  KeyDecoder decoder;          // the start of an escape sequence not yet complete
  long long pendingSinceMicros = 0;
  bool ended = false;     // the source has no more bytes (end of a pipe or of a script)
  int pollCountdown = 0;  // calls left before the next look at the source
  long long lastPollMicros = 0;
  bool isTerminal = false;  // the source is a terminal, put in raw no-echo mode while we run
};

// A keyboard that delivers these bytes (escape sequences decoded as from a terminal) and then
// reports the end of input.
void KeyboardFromScript(Keyboard& k, std::string_view keys);
// A keyboard reading from a file descriptor (the terminal or a pipe). A terminal is switched to
// raw input without echo (signals from Ctrl-C stay on); Enter gives CR and the Backspace key
// gives BS (8), as on DOS.
void KeyboardFromFd(Keyboard& k, int fd);
// Gives the terminal its input mode back; safe to call more than once.
void KeyboardStop(Keyboard& k);
// The same for a signal handler: only async-signal-safe calls.
void KeyboardRestoreTerminalMode();
// Puts the terminal back in raw mode after the program was stopped and continued (Ctrl-Z, fg).
void KeyboardReenterRawMode();

// Reads the bytes waiting at the source into `queued`, waiting at most `waitMillis` for the
// first (-1: until one comes or the source ends, 0: not at all). Notes the end of the source.
// An escape sequence is decoded once complete; an ESC that nothing follows within
// kFollowMillis is the ESC key, and a wait is then never longer than that.
void KeyboardLook(Keyboard& k, int waitMillis);
constexpr int kFollowMillis = 10;  // a special key's bytes arrive within this time
// Microseconds of a monotonic clock (cheap: no system call on Linux).
long long MonotonicMicros();
