// The machine the program runs on: console, keyboard, terminal, clock and dynamic memory, with
// the services that need more than one of them (key test, key read, line input, tones, delays).
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/memory_arena.h"
#include "platform/terminal.h"

struct Machine {
  Console console;
  Keyboard keyboard;
  Terminal terminal;
  Clock clock;
  MemoryArena memory;
  bool realDelays = false;  // delays sleep only while a screen is drawn, never in tests
  // Something shows the console: the terminal, the progress line, or a test that reads it.
  // When nothing does, the passes leave the status rows alone.
  bool screenShown = true;
};

// The look behind KeyPressed once its countdown has run out: at most every 5 ms it reads the
// source and lets the terminal redraw.
bool KeyPressedLook(Machine& m);

// True when a key is waiting. Cheap: the source is looked at only every so many calls or
// milliseconds, and that look also lets the terminal redraw (at most ~30 times a second).
// At the end of the key input it reports no key. Inline because the scanner asks for every
// character: the common answer costs a queue test and a countdown.
inline bool KeyPressed(Machine& m) {
  Keyboard& k = m.keyboard;
  if (!k.queued.empty()) return true;
  if (--k.pollCountdown > 0) return false;
  return KeyPressedLook(m);
}
// Reads one key, waiting for it; the screen is drawn first. At the end of the key input it
// gives ESC (27). A special key (arrow, Home, F1, ...) comes as 0 and then its scan code, as
// on DOS.
uint8_t ReadKey(Machine& m);
// ReadKey that passes over the special keys, both of their bytes: what the prompts and the
// menu read, where an arrow or a function key does nothing.
uint8_t ReadTypedKey(Machine& m);
// True when another byte is already waiting behind the one just read (ESC of an arrow key); a
// terminal or pipe is given about 10 ms for it to arrive.
bool KeyFollows(Machine& m);
// Reads a line with echo (backspace, and Left as on DOS, remove the last character: BS, blank,
// BS on the screen), ending at Enter, which is echoed as a line end; other control keys and
// special keys are ignored and at most
// `maxLength` characters are kept. At the end of the key input the line typed so far ends.
std::string ReadLineEcho(Machine& m, int maxLength = 255);
void Delay(Machine& m, int milliseconds);  // sleeps only with `realDelays` (after a draw)
// Counts a bell in `console.bells` (rung on the terminal when it is drawn), then delays.
void Tone(Machine& m, int hertz, int milliseconds);
