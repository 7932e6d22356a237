// Number and padding texts with field widths.
#include "platform/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

std::string Blanks(int n) {
  return n > 0 ? std::string(size_t(n), ' ') : std::string();
}

std::string_view BlankRun(int n) {
  static const std::string blanks(255, ' ');
  return std::string_view(blanks).substr(0, size_t(std::clamp(n, 0, 255)));
}

// PadLeft, PadRight and FormatInt run for every listing line: each builds its one result
// string in place, with no temporaries.
std::string PadLeft(std::string_view text, int width) {
  int blanks = width - int(text.size());
  std::string padded(size_t(blanks > 0 ? blanks : 0), ' ');
  padded.append(text);
  return padded;
}

std::string PadRight(std::string_view text, int width) {
  int blanks = width - int(text.size());
  std::string padded(text);
  if (blanks > 0) padded.append(size_t(blanks), ' ');
  return padded;
}

std::string_view IntDigits(long long value, char (&buffer)[24]) {
  // Digits from the right; the magnitude is unsigned so that the smallest value has one too.
  char* end = buffer + sizeof buffer;
  char* start = end;
  unsigned long long magnitude = value < 0 ? 0ULL - (unsigned long long)value : value;
  do {
    *--start = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  return std::string_view(start, size_t(end - start));
}

std::string_view CountDigits(double value, char (&buffer)[64]) {
  // Line numbers are whole: they need no floating-point formatting.
  if (value > -1e18 && value < 1e18 && value == double(static_cast<long long>(value))) {
    char digits[24];
    std::string_view text = IntDigits(static_cast<long long>(value), digits);
    std::memcpy(buffer, text.data(), text.size());
    return std::string_view(buffer, text.size());
  }
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return std::string_view(buffer);
}

namespace {

// The digits of a magnitude: most numbers written have fewer than six, counted without a loop.
int DigitCount(unsigned long long magnitude) {
  if (magnitude < 100000)
    return 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) + (magnitude >= 10000);
  int digits = 5;
  for (unsigned long long power = 100000; digits < 20 && magnitude >= power; power *= 10) ++digits;
  return digits;
}

// The padding of a field: most often a few blanks, put with no call as two stores that may
// overlap; none past the field.
char* PutFieldBlanks(char* out, int count) {
  if (count <= 0) return out;
  if (count >= 4) {
    if (count > 8) {
      std::memset(out, ' ', size_t(count));
    } else {
      std::memcpy(out, "    ", 4);
      std::memcpy(out + count - 4, "    ", 4);
    }
  } else if (count >= 2) {
    std::memcpy(out, "  ", 2);
    std::memcpy(out + count - 2, "  ", 2);
  } else {
    *out = ' ';
  }
  return out + count;
}

}  // namespace

char* PutInt(char* out, long long value, int width) {
  unsigned long long magnitude = value < 0 ? 0ULL - (unsigned long long)value : value;
  const int digits = DigitCount(magnitude);
  out = PutFieldBlanks(out, width - digits - (value < 0));
  if (value < 0) *out++ = '-';
  char* end = out + digits;
  // Numbers that fit in 32 bits take the shorter 32-bit divisions.
  if (magnitude <= 0xffffffffULL) {
    uint32_t rest = uint32_t(magnitude);
    for (; rest >= 100; rest /= 100) {
      end -= 2;
      std::memcpy(end, kDecimalPairs + 2 * (rest % 100), 2);
    }
    if (rest >= 10)
      std::memcpy(end - 2, kDecimalPairs + 2 * rest, 2);
    else
      end[-1] = char('0' + rest);
    return out + digits;
  }
  for (; magnitude >= 10; magnitude /= 100) {
    end -= 2;
    std::memcpy(end, kDecimalPairs + 2 * (magnitude % 100), 2);
  }
  if (end > out) *--end = char('0' + magnitude);
  return out + digits;
}

char* PutCount(char* out, double value, int width) {
  if (value > -1e18 && value < 1e18 && value == double(static_cast<long long>(value)))
    return PutInt(out, static_cast<long long>(value), width);
  char buffer[64];
  std::string_view digits = CountDigits(value, buffer);
  int blanks = width - int(digits.size());
  if (blanks > 0) {
    std::memset(out, ' ', size_t(blanks));
    out += blanks;
  }
  std::memcpy(out, digits.data(), digits.size());
  return out + digits.size();
}

std::string FormatInt(long long value, int width) {
  char digits[24];
  return PadLeft(IntDigits(value, digits), width);
}

std::string FormatCount(double value, int width) {
  char digits[64];
  return PadLeft(CountDigits(value, digits), width);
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
