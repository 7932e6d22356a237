// Number and padding texts as DOS Pascal's Write with a field width gives them.
#pragma once

#include <cstdint>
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
// A whole number below 100000 as PutInt gives it in five columns; it puts eight bytes at `out`
// (the room must hold them) and returns the end of the five.
char* PutFiveColumns(char* out, uint32_t value);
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
