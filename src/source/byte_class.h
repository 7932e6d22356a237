// What each byte is to the scanner, looked up in one table instead of tested in comparisons:
// the capitals it stands for and the classes it belongs to.
#pragma once

#include <array>
#include <cstdint>

#include "platform/short_string.h"

enum ByteClass : uint8_t {
  kWordByte = 1,    // a letter of either case, a digit or "_": goes on a word
  kPlainByte = 2,   // starts nothing, whatever stands around it: blanks, digits, operators
  kLetterByte = 4,  // a to z in either case
};

struct ByteTable {
  std::array<uint8_t, 256> upper{};    // the byte in capitals (only a to z change)
  std::array<uint8_t, 256> classes{};  // ByteClass bits
};

constexpr ByteTable kBytes = [] {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) {
    t.upper[size_t(c)] = UpcaseAscii(uint8_t(c));
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (letter || digit || c == '_') t.classes[size_t(c)] |= kWordByte;
    if (letter) t.classes[size_t(c)] |= kLetterByte;
    bool starts = letter || c == '!' || c == '&' || c == '.' || c == '*' || c == '\'' || c == '"';
    if (!starts) t.classes[size_t(c)] |= kPlainByte;
  }
  return t;
}();

inline bool IsWordByte(uint8_t c) {
  return kBytes.classes[c] & kWordByte;
}
inline bool IsLetterByte(uint8_t c) {
  return kBytes.classes[c] & kLetterByte;
}
inline bool IsPlainByte(uint8_t c) {
  return kBytes.classes[c] & kPlainByte;
}
