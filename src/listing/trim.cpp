// Blank trimming: TrimLeft, TrimRight and TrimBlanks remove character 32 only; tabs and
// other control characters stay.
#include "listing/trim.h"

Line TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? Line() : Line(text.substr(start));
}

Line TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? Line() : Line(text.substr(0, end + 1));
}

Line TrimBlanks(std::string_view text) {
  return TrimLeft(TrimRight(text));
}
