// Key test, key read, line input, tones and delays: the services that join the keyboard, the
// console and the terminal.
#include "platform/machine.h"

#include <cerrno>
#include <ctime>

constexpr int kCallsPerClockCheck = 256;
constexpr long long kMicrosPerLook = 5000;  // the source is looked at every 5 ms at most

bool KeyPressedLook(Machine& m) {
  Keyboard& k = m.keyboard;
  k.pollCountdown = kCallsPerClockCheck;
  long long now = MonotonicMicros();
  if (now - k.lastPollMicros < kMicrosPerLook) return false;
  k.lastPollMicros = now;
  KeyboardLook(k, 0);
  TerminalPresent(m.terminal, m.console);
  return !k.queued.empty();
}

// Waits for the next byte; false at the end of the key input.
static bool WaitForKey(Machine& m, uint8_t& key) {
  Keyboard& k = m.keyboard;
  TerminalPresentNow(m.terminal, m.console);
  while (k.queued.empty() && ((k.fd >= 0 && !k.ended) || KeyBytesPending(k.decoder))) {
    KeyboardLook(k, -1);
    TerminalPresentNow(m.terminal, m.console);  // after a resize the screen is drawn again
  }
  if (k.queued.empty()) return false;
  key = k.queued.front();
  k.queued.pop_front();
  return true;
}

uint8_t ReadKey(Machine& m) {
  uint8_t key = 27;
  if (!WaitForKey(m, key)) return 27;
  return key;
}

uint8_t ReadTypedKey(Machine& m) {
  for (;;) {
    uint8_t key = 27;
    if (!WaitForKey(m, key)) return 27;
    if (key != 0) return key;
    WaitForKey(m, key);  // the scan code
  }
}

bool KeyFollows(Machine& m) {
  Keyboard& k = m.keyboard;
  if (k.queued.empty()) KeyboardLook(k, kFollowMillis);
  return !k.queued.empty();
}

std::string ReadLineEcho(Machine& m, int maxLength) {
  Console& c = m.console;
  std::string line;
  uint8_t key = 0;
  while (WaitForKey(m, key) && key != '\r') {
    if (key == 0) {  // a special key: only Left edits, as Backspace
      if (!WaitForKey(m, key) || key != scan::kLeft) continue;
      key = '\b';
    }
    if (key == '\b') {
      if (line.empty()) continue;
      line.pop_back();
      ConsoleWrite(c, "\b \b");
    } else if (key >= 32 && int(line.size()) < maxLength) {
      line += char(key);
      ConsoleWrite(c, line.substr(line.size() - 1));
    }
  }
  ConsoleWriteLine(c);
  return line;
}

void Delay(Machine& m, int milliseconds) {
  if (!m.realDelays || milliseconds <= 0) return;
  TerminalPresentNow(m.terminal, m.console);
  struct timespec pause {};
  pause.tv_sec = milliseconds / 1000;
  pause.tv_nsec = long(milliseconds % 1000) * 1000000L;
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

void Tone(Machine& m, int, int milliseconds) {
  ++m.console.bells;
  TerminalPresentNow(m.terminal, m.console);  // rings the bell when the terminal is drawn
  Delay(m, milliseconds);
}
