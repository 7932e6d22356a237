// The terminal type and size, looked up without starting curses. Kept apart from terminal.cpp:
// term.h defines macros (lines, columns) that would clash with names there.
#include "platform/terminal_check.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

std::string TerminalTypeProblem() {
  const char* type = std::getenv("TERM");
  if (!type || !*type) return "TERM is not set, so the terminal type is unknown";
  const std::string name = type;
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK)
    return "the terminal type TERM=" + name + " is unknown here";
  const char* placeCursor = tigetstr("cup");
  bool canPlace = placeCursor != nullptr && placeCursor != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  cur_term = nullptr;
  if (!canPlace) return "the terminal TERM=" + name + " cannot place the cursor";
  return {};
}

bool TerminalSize(int& rowCount, int& columnCount) {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return false;
  rowCount = size.ws_row;
  columnCount = size.ws_col;
  return true;
}
