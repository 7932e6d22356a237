// The two sides of the protocol's text: the client edits UTF-8 and counts columns in UTF-16
// code units; the programs are bytes of a one-byte code page, whose columns the language
// reading counts in bytes. Every byte of such a code page is one character of the Basic
// Multilingual Plane, so a column of a file read from disk is the same number on both sides;
// only a character of an open buffer past U+FFFF (two code units, one byte) moves them apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "output/code_page.h"

namespace lsp {

class TextEncoding {
 public:
  // False when the code page is not one iconv knows as one byte per character.
  bool Load(std::string_view codePageName);
  const std::string& Name() const { return name_; }

  // The client's UTF-8 text as the code page's bytes: one byte per character, '?' for a
  // character the code page lacks (so columns keep their places).
  std::string ToCodePage(std::string_view utf8) const;
  // The code page's bytes as UTF-8, for text sent to the client (hover, formatting edits).
  std::string ToUtf8(std::string_view bytes) const;

 private:
  std::string name_;
  CodePage page_;
  std::unordered_map<char32_t, char> fromUnicode_;
};

// Decodes one UTF-8 character at `at` (advancing it); U+FFFD for a malformed sequence.
char32_t NextUtf8(std::string_view text, size_t& at);

// Columns of one line of UTF-8 text: a character column (the code page byte's column) to UTF-16
// code units and back. A column past the line's end stays past it by the same amount.
uint32_t Utf16FromCharColumn(std::string_view utf8Line, uint32_t column);
uint32_t CharColumnFromUtf16(std::string_view utf8Line, uint32_t utf16);

}  // namespace lsp
