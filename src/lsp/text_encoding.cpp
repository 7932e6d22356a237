/*
 * Converts text between UTF-8 and a one-byte code page, and columns between characters and UTF-16
 * units. Load builds the reverse table in which ToCodePage looks up characters beyond ASCII, while
 * ToUtf8 reads the page's entries directly. ToCodePage and both column functions step with
 * NextUtf8, so they agree on what counts as one character, malformed input included.
 */
#include "lsp/text_encoding.h"

namespace lsp {

bool TextEncoding::Load(std::string_view codePageName) {
  CodePage page;
  // Loading into a local first means that a failure leaves the page loaded before in use.
  if (!LoadCodePage(codePageName, page)) return false;
  page_ = page;
  name_ = std::string(codePageName);
  fromUnicode_.clear();
  for (int byte = 128; byte < 256; byte++) {
    const CodePage::Entry& entry = page_.entries[size_t(byte)];
    size_t at = 0;
    char32_t code = NextUtf8(std::string_view(entry.bytes, entry.length), at);
    // U+FFFD stays out of the table, so malformed input becomes '?' in ToCodePage. If two bytes
    // share a character, emplace keeps the lower byte.
    if (code != 0xFFFD) fromUnicode_.emplace(code, char(byte));
  }
  return true;
}

char32_t NextUtf8(std::string_view text, size_t& at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char first = byte(at++);
  if (first < 0x80) return first;
  // Counts the continuation bytes. 0x80 to 0xC1 cannot start a character and give -1; 0xF8 and
  // above land in the 0xE0 case, hence the second test below.
  int more = first >= 0xF0 && first < 0xF8 ? 3 : first >= 0xE0 ? 2 : first >= 0xC2 ? 1 : -1;
  if (more < 0 || first >= 0xF8) return 0xFFFD;
  // Keeps the payload bits of the first byte: for 0xC3 0xA9 the mask is 0x1F, leaving 3, and (3 <<
  // 6) | 0x29 is 0xE9, é.
  char32_t code = first & (0x3F >> more);
  for (int i = 0; i < more; i++) {
    // The offending byte is not consumed, so the next call decodes it as a character of its own.
    if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (byte(at++) & 0x3F);
  }
  return code;
}

std::string TextEncoding::ToCodePage(std::string_view utf8) const {
  std::string bytes;
  bytes.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[at]);
    if (c < 0x80) {  // the common case, a run of ASCII
      bytes.push_back(char(c));
      at++;
      continue;
    }
    char32_t code = NextUtf8(utf8, at);
    auto found = fromUnicode_.find(code);
    bytes.push_back(found == fromUnicode_.end() ? '?' : found->second);
  }
  return bytes;
}

std::string TextEncoding::ToUtf8(std::string_view bytes) const {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (char b : bytes) {
    unsigned char c = static_cast<unsigned char>(b);
    // With no code page loaded the bytes pass through unchanged.
    if (c < 0x80 || name_.empty()) {
      utf8.push_back(b);
      continue;
    }
    const CodePage::Entry& entry = page_.entries[c];
    utf8.append(entry.bytes, entry.length);
  }
  return utf8;
}

uint32_t Utf16FromCharColumn(std::string_view utf8Line, uint32_t column) {
  uint32_t units = 0;
  size_t at = 0;
  for (uint32_t chars = 0; chars < column; chars++) {
    // In a line of 3 characters and 4 units, column 5 gives 4 + (5 - 3) = 6.
    if (at >= utf8Line.size()) return units + (column - chars);
    units += NextUtf8(utf8Line, at) > 0xFFFF ? 2 : 1;
  }
  return units;
}

uint32_t CharColumnFromUtf16(std::string_view utf8Line, uint32_t utf16) {
  uint32_t units = 0, chars = 0;
  size_t at = 0;
  // A column between the two units of one character moves on to its end: in "é😀x" unit 2 gives
  // character 2, the x.
  while (units < utf16) {
    if (at >= utf8Line.size()) return chars + (utf16 - units);
    units += NextUtf8(utf8Line, at) > 0xFFFF ? 2 : 1;
    chars++;
  }
  return chars;
}

}  // namespace lsp
