// Program bytes as HTML text, through one table of 256 replacements built once.
#include "html/html_text.h"

#include <array>

#include "platform/cp437.h"

namespace {

using Table = std::array<std::string, 256>;

Table BuildTable() {
  Table t;
  for (int b = 0; b < 256; ++b) {
    std::string& s = t[size_t(b)];
    switch (b) {
      case 0:
        s = " ";
        break;
      case '<':
        s = "&lt;";
        break;
      case '>':
        s = "&gt;";
        break;
      case '&':
        s = "&amp;";
        break;
      case '"':
        s = "&quot;";
        break;
      case '\'':
        s = "&#39;";
        break;
      default:
        if (b >= 32 && b < 127)
          s = std::string(1, char(b));
        else
          AppendUtf8(s, Cp437ToUnicode(uint8_t(b)));
    }
  }
  return t;
}

bool PlainByte(uint8_t b) {
  return b >= 32 && b < 127 && b != '<' && b != '>' && b != '&' && b != '"' && b != '\'';
}

bool IdByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view bytes) {
  static const Table table = BuildTable();
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = uint8_t(bytes[i]);
    if (PlainByte(b)) continue;
    out.append(bytes.substr(start, i - start));
    out.append(table[b]);
    start = i + 1;
  }
  out.append(bytes.substr(start));
}

std::string HtmlText(std::string_view bytes) {
  std::string out;
  AppendHtmlText(out, bytes);
  return out;
}

std::string IdText(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string id;
  for (char c : name) {
    if (IdByte(c)) {
      id += c;
    } else {
      id += '~';
      id += kHex[uint8_t(c) >> 4];
      id += kHex[uint8_t(c) & 15];
    }
  }
  return id;
}
