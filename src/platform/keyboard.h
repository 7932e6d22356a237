// Keys as raw bytes from the terminal, from a pipe, or from a script given by a test.
// The key test is cheap: it looks at the operating system only every so many calls.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

struct Keyboard {
  int fd = -1;                 // source of bytes; -1 when keys come only from `queued`
  std::deque<uint8_t> queued;  // bytes read but not yet delivered (a test script is put here)
  bool ended = false;          // the source has no more bytes (end of a pipe or of a script)
  int pollCountdown = 0;       // calls left before the next look at the source
  long long lastPollMicros = 0;
};

// A keyboard that delivers exactly these bytes and then reports the end of input.
void KeyboardFromScript(Keyboard& k, std::string_view keys);
// A keyboard reading from a file descriptor (the terminal or a pipe).
void KeyboardFromFd(Keyboard& k, int fd);
