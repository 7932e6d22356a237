// The terminal backend: draws the console grid on the real terminal with ncursesw, converting
// CP437 to UTF-8, and restores the terminal on every way out. Redraws are throttled.
#pragma once

#include <cstdint>
#include <string>

struct Console;

struct Terminal {
  bool active = false;            // curses is running on the alternate screen
  uint64_t drawnChanges = ~0ull;  // console change count last drawn
  long long lastDrawMicros = 0;
  bool printScreenAtExit = false;  // print a plain-text copy of the last screen after leaving
  std::string lastScreenText;      // that copy, kept up to date at each draw
};

// Starts the backend when standard output is a terminal; otherwise nothing is ever drawn.
void TerminalStart(Terminal& t);
// Draws the grid if it changed and at least ~33 ms have passed since the last draw.
void TerminalPresent(Terminal& t, const Console& c);
// Draws the grid now if it changed (before waiting for a key).
void TerminalPresentNow(Terminal& t, const Console& c);
// Leaves curses and restores the terminal; safe to call more than once and from exit paths.
void TerminalStop(Terminal& t, const Console& c);
