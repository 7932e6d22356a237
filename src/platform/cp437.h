// Code page 437, the character set of the DOS screen, as Unicode: for drawing the console on a
// UTF-8 terminal and for the plain-text copy of the last screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character shown for a CP437 byte (0 is shown as a blank, 1-31 and 127 as their glyphs).
char32_t Cp437ToUnicode(uint8_t byte);
// The UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t code);
std::string Cp437ToUtf8(std::string_view bytes);
