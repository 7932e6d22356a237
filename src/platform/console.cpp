// The console grid: windows, window-relative cursor positions, wrapping at the window's right
// edge, scrolling of the window in the current colours, and the colour attribute.
#include "platform/console.h"

// Emulates a text screen on a grid of character and attribute cells: written bytes land at the
// cursor, which advances, wraps and scrolls inside the current window. Cursor and window edges are
// stored as 1-based screen coordinates, while callers give and read cursor positions relative to
// the window. Setting a colour alters no existing cell; it takes effect in cells written or
// blanked afterwards.
static Cell& CellAt(Console& c, int column, int row) {
  return c.cells[size_t((row - 1) * kScreenColumns + (column - 1))];
}

static const Cell& CellAt(const Console& c, int column, int row) {
  return c.cells[size_t((row - 1) * kScreenColumns + (column - 1))];
}

static void BlankRowPart(Console& c, int row, int fromColumn, int toColumn) {
  for (int column = fromColumn; column <= toColumn; ++column)
    CellAt(c, column, row) = Cell{' ', c.textAttr};
}

// Moves the window's rows up by one; the new bottom row is blank in the current colours.
static void ScrollWindowUp(Console& c) {
  // Goes from top to bottom so that each row is read before it is overwritten; a one-row window is
  // just blanked.
  for (int row = c.windowTop; row < c.windowBottom; ++row)
    for (int column = c.windowLeft; column <= c.windowRight; ++column)
      CellAt(c, column, row) = CellAt(c, column, row + 1);
  BlankRowPart(c, c.windowBottom, c.windowLeft, c.windowRight);
}

// Keeps the column, which is why ConsoleWriteLine sends a carriage return as well.
static void LineFeed(Console& c) {
  if (c.cursorRow < c.windowBottom)
    ++c.cursorRow;
  else
    ScrollWindowUp(c);
}

static void PutByte(Console& c, uint8_t byte) {
  CellAt(c, c.cursorColumn, c.cursorRow) = Cell{byte, c.textAttr};
  if (c.cursorColumn < c.windowRight) {
    ++c.cursorColumn;
    return;
  }
  // The wrap comes at once, not with the next byte, so filling the bottom right cell already
  // scrolls the window.
  c.cursorColumn = c.windowLeft;
  LineFeed(c);
}

void ConsoleWindow(Console& c, int left, int top, int right, int bottom) {
  bool valid = left >= 1 && top >= 1 && left <= right && top <= bottom && right <= kScreenColumns &&
               bottom <= kScreenRows;
  // A bad window is ignored whole, keeping the old edges and cursor, so the stored edges stay
  // within the grid.
  if (!valid) return;
  c.windowLeft = left;
  c.windowTop = top;
  c.windowRight = right;
  c.windowBottom = bottom;
  c.cursorColumn = left;
  c.cursorRow = top;
  ++c.changes;
}

void ConsoleClearScreen(Console& c) {
  for (int row = c.windowTop; row <= c.windowBottom; ++row)
    BlankRowPart(c, row, c.windowLeft, c.windowRight);
  c.cursorColumn = c.windowLeft;
  c.cursorRow = c.windowTop;
  ++c.changes;
}

void ConsoleClearToEndOfLine(Console& c) {
  BlankRowPart(c, c.cursorRow, c.cursorColumn, c.windowRight);
  ++c.changes;
}

void ConsoleGotoXY(Console& c, int column, int row) {
  int width = c.windowRight - c.windowLeft + 1;
  int height = c.windowBottom - c.windowTop + 1;
  if (column < 1 || column > width || row < 1 || row > height) return;
  // In a window whose left edge is 11, column 5 becomes screen column 15.
  c.cursorColumn = c.windowLeft + column - 1;
  c.cursorRow = c.windowTop + row - 1;
  ++c.changes;
}

int ConsoleWhereX(const Console& c) {
  return c.cursorColumn - c.windowLeft + 1;
}

int ConsoleWhereY(const Console& c) {
  return c.cursorRow - c.windowTop + 1;
}

void ConsoleTextColor(Console& c, int colour) {
  // The mask 0x70 keeps the background but drops bit 7: 0x9F with colour 7 gives 0x17.
  c.textAttr = uint8_t((c.textAttr & 0x70) | (colour & 0x0F));
}

void ConsoleTextBackground(Console& c, int colour) {
  c.textAttr = uint8_t((c.textAttr & 0x0F) | ((colour & 0x07) << 4));
}

void ConsoleTextMode(Console& c, int mode) {
  c.screenMode = mode;
  c.textAttr = kNormalAttr;
  c.windowLeft = 1;
  c.windowTop = 1;
  c.windowRight = kScreenColumns;
  c.windowBottom = kScreenRows;
  // Must come last, since the clearing uses the window and attribute set above.
  ConsoleClearScreen(c);
}

void ConsoleWrite(Console& c, std::string_view text) {
  for (char ch : text) {
    uint8_t byte = uint8_t(ch);
    switch (byte) {
      case '\r':
        c.cursorColumn = c.windowLeft;
        break;
      case '\n':
        LineFeed(c);
        break;
      case '\b':
        // Moves without erasing, and does not go back to the row above.
        if (c.cursorColumn > c.windowLeft) --c.cursorColumn;
        break;
      case '\a':
        ++c.bells;
        break;
      default:
        PutByte(c, byte);
    }
  }
  ++c.changes;
}

void ConsoleWriteLine(Console& c, std::string_view text) {
  ConsoleWrite(c, text);
  ConsoleWrite(c, "\r\n");
}

std::string ConsoleRowText(const Console& c, int row) {
  std::string text(kScreenColumns, ' ');
  // A row off the screen reads as a full line of blanks.
  if (row < 1 || row > kScreenRows) return text;
  for (int column = 1; column <= kScreenColumns; ++column)
    text[size_t(column - 1)] = char(CellAt(c, column, row).ch);
  return text;
}

uint8_t ConsoleAttrAt(const Console& c, int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return kNormalAttr;
  return CellAt(c, column, row).attr;
}
