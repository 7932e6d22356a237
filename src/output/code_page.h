// A code page of one byte per character as UTF-8, a table of 256 entries built once through
// iconv: the program text of a listing decoded for today's terminals and editors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct CodePage {
  struct Entry {
    char bytes[7];
    uint8_t length;
  };
  std::array<Entry, 256> entries{};
};

// The table for `name` (any name iconv knows, "cp437", "cp850", "cp852", "cp1252",
// "iso-8859-1" among them); false when iconv does not know it or it is no code page of one byte
// per character over ASCII. Bytes the code page leaves undefined become U+FFFD.
bool LoadCodePage(std::string_view name, CodePage& page);
// True when LoadCodePage takes the name.
bool IsCodePageName(std::string_view name);
// Code page 437 as the DOS screen shows it: what Quillon's own drawn characters are.
const CodePage& Cp437Page();
// Control characters (0-31 but the tab, and 127) as the Unicode pictures of them (U+2400...),
// so that no byte of a program can drive the terminal the listing is shown on.
void ShowControlsAsPictures(CodePage& page);
