// Counted strings of at most N bytes, laid out as a length byte followed by N bytes.
// Assigning a longer text keeps its first N bytes; positions are 1-based, as in DOS Pascal.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <int N>
struct ShortString {
  static_assert(N > 0 && N <= 255, "a counted string holds 1 to 255 bytes");

  uint8_t len = 0;
  char chars[N] = {};

  ShortString() = default;
  ShortString(std::string_view text) { assign(text); }    // NOLINT: implicit like Pascal
  ShortString(const char* text) { assign(text); }         // NOLINT
  ShortString(const std::string& text) { assign(text); }  // NOLINT
  template <int M>
  ShortString(const ShortString<M>& other) {  // NOLINT
    assign(other.view());
  }

  ShortString& operator=(std::string_view text) { return assign(text); }
  ShortString& operator=(const char* text) { return assign(text); }
  ShortString& operator=(const std::string& text) { return assign(text); }
  template <int M>
  ShortString& operator=(const ShortString<M>& other) {
    return assign(other.view());
  }

  ShortString& assign(std::string_view text) {
    size_t n = text.size() < size_t(N) ? text.size() : size_t(N);
    if (n > 0) std::memmove(chars, text.data(), n);
    len = uint8_t(n);
    return *this;
  }

  // A length byte above N (a record read from a damaged file) counts as N.
  int length() const { return len < N ? len : N; }
  bool empty() const { return len == 0; }
  std::string_view view() const { return std::string_view(chars, size_t(length())); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT

  // Byte at 1-based position p; positions outside 1..length give character 0.
  uint8_t at(int p) const { return (p >= 1 && p <= length()) ? uint8_t(chars[p - 1]) : 0; }
  // Writable byte at 1-based position p, which must be within 1..length.
  char& pos(int p) { return chars[p - 1]; }

  // Appends as much of text as fits.
  ShortString& append(std::string_view text) {
    size_t used = size_t(length()), room = size_t(N) - used;
    size_t n = text.size() < room ? text.size() : room;
    if (n > 0) std::memmove(chars + used, text.data(), n);
    len = uint8_t(used + n);
    return *this;
  }
  // One byte, as the scanner collects words: no call to memmove for it.
  ShortString& append(char c) {
    if (len < N) chars[len++] = c;
    return *this;
  }
  ShortString& operator+=(std::string_view text) { return append(text); }
  ShortString& operator+=(char c) { return append(c); }

  // text + s, cut to N bytes, made in place; `text` must not lie inside this string.
  ShortString& prepend(std::string_view text) {
    if (text.size() >= size_t(N)) return assign(text);
    size_t keep = len < size_t(N) - text.size() ? len : size_t(N) - text.size();
    std::memmove(chars + text.size(), chars, keep);
    if (!text.empty()) std::memcpy(chars, text.data(), text.size());
    len = uint8_t(text.size() + keep);
    return *this;
  }

  // Pascal Copy(s, from, count): 1-based, clipped to the string.
  std::string_view copy(int from, int count) const {
    if (from < 1) from = 1;
    if (from > length() || count <= 0) return {};
    int n = length() - from + 1;
    if (count < n) n = count;
    return std::string_view(chars + from - 1, size_t(n));
  }
  // Pascal Delete(s, from, count).
  void erase(int from, int count) {
    int used = length();
    if (from < 1 || from > used || count <= 0) return;
    int n = used - from + 1;
    if (count > n) count = n;
    std::memmove(chars + from - 1, chars + from - 1 + count, size_t(used - (from - 1) - count));
    len = uint8_t(used - count);
  }
  // Pascal Insert(text, s, at): the result is cut to N bytes.
  void insert(std::string_view text, int at) {
    if (at < 1) at = 1;
    if (at > length() + 1) at = length() + 1;
    std::string joined(view().substr(0, size_t(at - 1)));
    joined.append(text);
    joined.append(view().substr(size_t(at - 1)));
    assign(joined);
  }
};

// Upper case as the DOS program gives it: only the letters a to z change.
constexpr uint8_t UpcaseAscii(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c;
}

// Byte-wise comparison, a prefix sorting before the longer text.
inline int CompareBytes(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <int N, int M>
bool operator==(const ShortString<N>& a, const ShortString<M>& b) {
  return a.view() == b.view();
}
template <int N>
bool operator==(const ShortString<N>& a, std::string_view b) {
  return a.view() == b;
}
template <int N>
bool operator==(const ShortString<N>& a, const char* b) {
  return a.view() == std::string_view(b);
}
template <int N, int M>
bool operator<(const ShortString<N>& a, const ShortString<M>& b) {
  return CompareBytes(a.view(), b.view()) < 0;
}

using Line = ShortString<255>;
using FileName = ShortString<64>;
using Word = ShortString<32>;
using HeadingText = ShortString<35>;
