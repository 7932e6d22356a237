// Blank trimming (character 32 only), used throughout the program: source lines, names and
// table keys. Each result is a counted line of at most 255 characters.
#pragma once

#include <string_view>

#include "platform/short_string.h"

Line TrimLeft(std::string_view text);
Line TrimRight(std::string_view text);
Line TrimBlanks(std::string_view text);
