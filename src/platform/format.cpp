// Number and padding texts with field widths.
#include "platform/format.h"

#include <cmath>
#include <cstdio>

std::string Blanks(int n) {
  return n > 0 ? std::string(size_t(n), ' ') : std::string();
}

std::string PadLeft(std::string_view text, int width) {
  return Blanks(width - int(text.size())) + std::string(text);
}

std::string PadRight(std::string_view text, int width) {
  return std::string(text) + Blanks(width - int(text.size()));
}

std::string FormatInt(long long value, int width) {
  return PadLeft(std::to_string(value), width);
}

std::string FormatCount(double value, int width) {
  // Line numbers are whole: they need no floating-point formatting.
  if (value > -1e18 && value < 1e18 && value == double(static_cast<long long>(value)))
    return FormatInt(static_cast<long long>(value), width);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", value);
  return PadLeft(digits, width);
}

bool ParseInteger(std::string_view text, long& value) {
  value = 0;
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  int base = 10;
  if (p < text.size() && text[p] == '$') {
    base = 16;
    ++p;
  }
  if (p == text.size()) return false;
  long result = 0;
  for (; p < text.size(); ++p) {
    char c = text[p];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    result = result * base + digit;
    if (result > 0x7fffffffL) return false;
  }
  value = negative ? -result : result;
  return true;
}
