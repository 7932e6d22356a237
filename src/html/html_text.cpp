// Program bytes as HTML text, through one table of 256 replacements built once.
#include "html/html_text.h"

#include "output/code_page.h"

namespace {

bool PlainByte(uint8_t b) {
  return b >= 32 && b < 127 && b != '<' && b != '>' && b != '&' && b != '"' && b != '\'';
}

bool IdByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

HtmlCharset MakeHtmlCharset(const CodePage& page) {
  CodePage shown = page;
  ShowControlsAsPictures(shown);
  HtmlCharset set;
  for (int b = 0; b < 256; ++b) {
    std::string& s = set.text[size_t(b)];
    switch (b) {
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
      default: {
        const CodePage::Entry& e = shown.entries[size_t(b)];
        s.assign(e.bytes, e.length);
      }
    }
  }
  return set;
}

const HtmlCharset& Cp437Charset() {
  static const HtmlCharset set = MakeHtmlCharset(Cp437Page());
  return set;
}

void AppendHtmlText(std::string& out, std::string_view bytes, const HtmlCharset& charset) {
  const auto& table = charset.text;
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

std::string HtmlText(std::string_view bytes, const HtmlCharset& charset) {
  std::string out;
  AppendHtmlText(out, bytes, charset);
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
