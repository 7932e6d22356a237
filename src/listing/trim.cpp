// Blank trimming: TrimLeft, TrimRight and TrimBlanks remove character 32 only; tabs and
// other control characters stay.
#include "listing/trim.h"

Line TrimLeft(std::string_view text) {
  return Line(TrimLeftView(text));
}

Line TrimRight(std::string_view text) {
  return Line(TrimRightView(text));
}

Line TrimBlanks(std::string_view text) {
  return Line(TrimBlanksView(text));
}
