// Number and padding texts as DOS Pascal's Write with a field width gives them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A whole number right-aligned in `width` columns; a wider number takes the room it needs.
std::string FormatInt(long long value, int width = 0);
// A floating-point count with no decimals (rounded), right-aligned in `width` columns.
std::string FormatCount(double value, int width = 5);
// The texts of FormatInt and FormatCount without their padding, made in `buffer`, for the
// writers that pad as they write: no string is built.
std::string_view IntDigits(long long value, char (&buffer)[24]);
std::string_view CountDigits(double value, char (&buffer)[64]);
// FormatInt's and FormatCount's texts put at `out`, for a line composed in place; each returns
// the end of what it put. A count takes at most 63 bytes besides its padding, a whole number 20.
char* PutInt(char* out, long long value, int width);
char* PutCount(char* out, double value, int width);
// `text` right-aligned in `width` columns (a longer text is kept whole).
std::string PadLeft(std::string_view text, int width);
// `text` followed by blanks up to `width` columns (a longer text is kept whole).
std::string PadRight(std::string_view text, int width);
// n blanks; none when n is 0 or negative.
std::string Blanks(int n);
// The same as a view of a constant, for n up to 255 (more are cut to 255).
std::string_view BlankRun(int n);
// Pascal Val for a 16-bit integer: leading blanks, optional sign, digits or "$" and hex digits.
// Returns false for an empty or invalid text (value then 0).
bool ParseInteger(std::string_view text, long& value);

// "00" to "99": the digits of a number are put two at a time.
inline constexpr char kDecimalPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A whole number below 100000 as PutInt gives it in five columns; it puts eight bytes at `out`
// (the room must hold them) and returns the end of the five.
inline char* PutFiveColumns(char* out, uint32_t value) {
  if constexpr (std::endian::native != std::endian::little) return PutInt(out, value, 5);
  // The five digits with their zeros, then three blanks, as the bytes of one word.
  const uint32_t high = value / 1000, low = value % 1000;
  const uint32_t hundreds = low / 100, rest = low % 100;
  uint16_t highPair, restPair;
  std::memcpy(&highPair, kDecimalPairs + 2 * high, 2);
  std::memcpy(&restPair, kDecimalPairs + 2 * rest, 2);
  uint64_t word = uint64_t(highPair) | uint64_t('0' + hundreds) << 16 | uint64_t(restPair) << 24 |
                  0x202020ULL << 40;
  // The leading zeros (at most four: a last zero stays) become blanks.
  const uint64_t digitValues = (word ^ 0x3030303030ULL) | uint64_t(1) << 32;
  const int leading = std::countr_zero(digitValues) / 8;
  const uint64_t blanked = (uint64_t(1) << (8 * leading)) - 1;
  word = (word & ~blanked) | (0x2020202020202020ULL & blanked);
  std::memcpy(out, &word, 8);
  return out + 5;
}

// A whole number below 100,000,000 as PutInt gives it in five columns (a number of more digits
// takes the columns it needs). It puts eight bytes at `out` (the room must hold them) and
// returns the end of the field.
inline char* PutLineNumber(char* out, uint32_t value) {
  if constexpr (std::endian::native != std::endian::little) return PutInt(out, value, 5);
  if (value >= 100000000) return PutInt(out, value, 5);
  // The eight digits with their zeros, as the bytes of one word.
  const uint32_t high = value / 10000, low = value % 10000;
  uint16_t pairs[4];
  std::memcpy(&pairs[0], kDecimalPairs + 2 * (high / 100), 2);
  std::memcpy(&pairs[1], kDecimalPairs + 2 * (high % 100), 2);
  std::memcpy(&pairs[2], kDecimalPairs + 2 * (low / 100), 2);
  std::memcpy(&pairs[3], kDecimalPairs + 2 * (low % 100), 2);
  uint64_t word;
  std::memcpy(&word, pairs, 8);
  // The leading zeros: at most seven, the last digit stays.
  const uint64_t digitValues = (word ^ 0x3030303030303030ULL) | uint64_t(1) << 56;
  const int zeros = std::countr_zero(digitValues) / 8;
  if (zeros < 3) {  // six digits or more: no blanks
    word >>= 8 * zeros;
    std::memcpy(out, &word, 8);
    return out + (8 - zeros);
  }
  // The last five digits, their leading zeros turned to blanks.
  word >>= 24;
  const uint64_t blanked = (uint64_t(1) << (8 * (zeros - 3))) - 1;
  word = (word & ~blanked) | (0x2020202020202020ULL & blanked);
  std::memcpy(out, &word, 8);
  return out + 5;
}
