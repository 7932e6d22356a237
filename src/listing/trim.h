// Blank trimming (character 32 only), used throughout the program.
#pragma once

#include <string_view>

#include "platform/short_string.h"

Line TrimLeft(std::string_view text);
Line TrimRight(std::string_view text);
Line TrimBlanks(std::string_view text);
