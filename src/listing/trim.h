// Blank trimming (character 32 only), used throughout the program: source lines, names and
// table keys. Each result is a counted line of at most 255 characters.
#pragma once

#include <string_view>

#include "platform/short_string.h"

// `text` without leading, trailing or both kinds of blanks, cut to 255 characters.
Line TrimLeft(std::string_view text);
Line TrimRight(std::string_view text);
Line TrimBlanks(std::string_view text);

// The same trims as views into `text`, cut to 255 characters as the lines above are. They
// copy nothing: every source line is trimmed more than once on its way to the listing.
inline std::string_view TrimLeftView(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, 255);
}

// TrimRight as a view.
inline std::string_view TrimRightView(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  return text.substr(0, end + 1 < 255 ? end + 1 : 255);
}

// Right first, then left, as TrimBlanks does (a text over 255 characters is cut in between).
inline std::string_view TrimBlanksView(std::string_view text) {
  return TrimLeftView(TrimRightView(text));
}
