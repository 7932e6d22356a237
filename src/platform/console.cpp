// The console grid (not built yet).
#include "platform/console.h"

void ConsoleWindow(Console&, int, int, int, int) {}
void ConsoleClearScreen(Console&) {}
void ConsoleClearToEndOfLine(Console&) {}
void ConsoleGotoXY(Console&, int, int) {}
int ConsoleWhereX(const Console& c) {
  return c.cursorColumn;
}
int ConsoleWhereY(const Console& c) {
  return c.cursorRow;
}
void ConsoleTextColor(Console&, int) {}
void ConsoleTextBackground(Console&, int) {}
void ConsoleTextMode(Console&, int) {}
void ConsoleWrite(Console&, std::string_view) {}
void ConsoleWriteLine(Console&, std::string_view) {}
std::string ConsoleRowText(const Console&, int) {
  return std::string(80, ' ');
}
uint8_t ConsoleAttrAt(const Console&, int, int) {
  return kNormalAttr;
}
