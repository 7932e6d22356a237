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
  std::string lastScreenText;      // that copy, made when the terminal is left
  int colourMode = 0;              // 0 none (reverse for backgrounds), 1 eight colours + bold,
                                   // 2 sixteen text colours
  int rungBells = 0;               // console bells already rung on the terminal
  // The batch run's progress display: one line on this descriptor (-1: none) instead of the
  // screen, made from the status rows and redrawn at most ~4 times a second.
  int progressFd = -1;
  std::string progressShown;  // the line on display
};

// Starts the backend when standard output is a terminal; otherwise nothing is ever drawn.
// Either way SIGINT, SIGTERM and SIGHUP restore the terminal (screen and key input mode) and
// end the program with the signal; Ctrl-Z (SIGTSTP) gives the shell its terminal until the
// program goes on; SIGWINCH makes the next draw fit the new size.
void TerminalStart(Terminal& t);
// Starts the progress display on `fd` (standard error) when it is a terminal; otherwise nothing
// is ever shown. The screen itself is then never drawn.
void TerminalStartProgress(Terminal& t, int fd);
// The progress line for the status rows: row 24 (the line count and the called file being
// read, or the variable being written) with its runs of blanks shortened, the main program's
// name from row 23 when no called file is shown; at most `width` columns, in UTF-8.
std::string ProgressLine(const Console& c, int width);
// Draws the grid if it changed and at least ~33 ms have passed since the last draw.
void TerminalPresent(Terminal& t, const Console& c);
// Draws the grid now if it changed (before waiting for a key).
void TerminalPresentNow(Terminal& t, const Console& c);
// Leaves curses and restores the terminal, or clears the progress line; safe to call more than
// once and from exit paths.
// With `printScreenAtExit` set the last screen is then printed as plain text.
void TerminalStop(Terminal& t, const Console& c);

// The screen as plain UTF-8 text: rows without trailing blanks, empty rows at the bottom left
// out, each row ended by a newline.
std::string ConsolePlainText(const Console& c);
