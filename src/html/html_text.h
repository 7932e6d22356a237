// Program bytes as HTML: decoded from code page 437 and escaped, so that no byte of a program
// can become markup; names as they stand in ids and fragments; and the block a page's bytes
// are made in.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "output/code_page.h"

// What each byte of program text becomes in a page: up to seven bytes, so that an entry is
// copied as one word of eight and the output moves on by its length.
struct HtmlCharset {
  std::array<CodePage::Entry, 256> text{};
};

// The bytes of `page` as UTF-8, with "<", ">", "&", '"' and "'" escaped and the control bytes
// shown as the Unicode pictures of them.
HtmlCharset MakeHtmlCharset(const CodePage& page);
// Code page 437, the default.
const HtmlCharset& Cp437Charset();

// The bytes of a page as they are made: one block that grows, written to through a pointer
// once room is made, so that the many small pieces of a page cost no check each.
class HtmlOut {
 public:
  HtmlOut() = default;
  HtmlOut(const HtmlOut&) = delete;
  HtmlOut& operator=(const HtmlOut&) = delete;

  // Where the next `n` bytes go; write them, then End() where they stop.
  char* Room(size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_.get() + size_;
  }
  void End(char* end) { size_ = size_t(end - data_.get()); }

  void operator+=(std::string_view s) {
    if (s.empty()) return;
    std::memcpy(Room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  void operator+=(char c) {
    *Room(1) = c;
    ++size_;
  }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  // Room for `n` bytes in all without growing again.
  void Reserve(size_t n);
  void swap(HtmlOut& other) noexcept {
    data_.swap(other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  void Truncate(size_t size) { size_ = std::min(size, size_); }
  std::string_view view() const { return std::string_view(data(), size_); }
  std::string str() const { return std::string(data(), size_); }

 private:
  void Grow(size_t n);
  std::unique_ptr<char[]> data_;
  size_t size_ = 0, capacity_ = 0;
};

// The room escaped text of `n` bytes may need at most (each entry is copied as eight bytes).
constexpr size_t HtmlTextRoom(size_t n) {
  return n * 7 + 8;
}
// Writes the bytes as text of a page at `p`, which has HtmlTextRoom(bytes.size()) bytes of
// room; returns the end.
inline char* PutHtmlText(char* p, std::string_view bytes, const HtmlCharset& charset) {
  for (unsigned char b : bytes) {
    const CodePage::Entry& e = charset.text[b];
    std::memcpy(p, &e, 8);
    p += e.length;
  }
  return p;
}
// Writes a piece of markup at `p`; returns the end.
inline char* Put(char* p, std::string_view s) {
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// Appends the bytes as text of a page.
void AppendHtmlText(HtmlOut& out, std::string_view bytes,
                    const HtmlCharset& charset = Cp437Charset());
void AppendHtmlText(std::string& out, std::string_view bytes,
                    const HtmlCharset& charset = Cp437Charset());
std::string HtmlText(std::string_view bytes, const HtmlCharset& charset = Cp437Charset());
// A name for an id or a fragment: letters, digits, "_", "-" and "." as they are, any other
// byte as "~" and two hex digits, so that the same name always gives the same id.
std::string IdText(std::string_view name);
