// The 80 x 25 text screen as an in-memory grid of cells (CP437 byte + colour attribute).
// Windows, 1-based window-relative positions, wrapping and scrolling behave as on the DOS console.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr uint8_t kNormalAttr = 0x07;  // light grey on black

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = kNormalAttr;  // low nibble text colour, bits 4-6 background
};

struct Console {
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  // Current window, in screen coordinates (1-based, inclusive).
  int windowLeft = 1, windowTop = 1, windowRight = kScreenColumns, windowBottom = kScreenRows;
  // Cursor, in screen coordinates.
  int cursorColumn = 1, cursorRow = 1;
  uint8_t textAttr = kNormalAttr;
  int screenMode = 3;    // 3 = 80-column colour text mode
  uint64_t changes = 0;  // raised on every change, so the terminal knows when to redraw
  int bells = 0;         // tones sounded so far (the terminal rings its bell for them)
};

// Window operations; positions are relative to the current window.
void ConsoleWindow(Console& c, int left, int top, int right, int bottom);
void ConsoleClearScreen(Console& c);  // clears the window in the current colours, cursor to (1, 1)
void ConsoleClearToEndOfLine(Console& c);
void ConsoleGotoXY(Console& c, int column, int row);  // outside the window: ignored
int ConsoleWhereX(const Console& c);
int ConsoleWhereY(const Console& c);
void ConsoleTextColor(Console& c, int colour);       // 0..15 (higher bits of the number dropped)
void ConsoleTextBackground(Console& c, int colour);  // keeps the low 3 bits: 9 is blue
void ConsoleTextMode(Console& c, int mode = 3);      // sets the mode, whole-screen window, clears,
                                                     // normal attribute
// Writes bytes at the cursor: CR goes to column 1, LF to the next row (scrolling on the last
// row), BS moves one left, BEL sounds; every other byte is put on the screen. Past the right edge
// of the window writing goes on at the next row.
void ConsoleWrite(Console& c, std::string_view text);
void ConsoleWriteLine(Console& c, std::string_view text = {});  // text, then CR LF

// The text of screen row r (1-based), 80 bytes; for tests and the plain-text copy at exit.
std::string ConsoleRowText(const Console& c, int row);
// The attribute of the cell at screen position (column, row).
uint8_t ConsoleAttrAt(const Console& c, int column, int row);
