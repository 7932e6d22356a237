// Program bytes as HTML text, through one table of 256 replacements built once.
#include "html/html_text.h"

#include <algorithm>

#include "output/code_page.h"

namespace {

// "~" is not among the bytes kept, so IdText turns a "~" in a name into "~7E" and it cannot be
// mistaken for the start of an escape.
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
    CodePage::Entry& e = set.text[size_t(b)];
    e = shown.entries[size_t(b)];
    std::string_view escape = b == '<'    ? "&lt;"
                              : b == '>'  ? "&gt;"
                              : b == '&'  ? "&amp;"
                              : b == '"'  ? "&quot;"
                              : b == '\'' ? "&#39;"
                                          : "";
    if (!escape.empty()) {
      // The entry is emptied first, so nothing of the page's own bytes stays behind the escape.
      // The longest, "&quot;", takes six of the seven bytes an entry holds.
      e = CodePage::Entry{};
      escape.copy(e.bytes, escape.size());
      e.length = uint8_t(escape.size());
    }
  }
  return set;
}

const HtmlCharset& Cp437Charset() {
  static const HtmlCharset set = MakeHtmlCharset(Cp437Page());
  return set;
}

void HtmlOut::Reserve(size_t n) {
  if (capacity_ >= n) return;
  std::unique_ptr<char[]> data(new char[n]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = n;
}

void HtmlOut::Grow(size_t n) {
  // Doubling keeps the copying rare while a page grows. With 65536 bytes of capacity, 60000 used
  // and 100000 wanted, 131072 leaves only 71072 free, so the loop goes on to 262144.
  size_t capacity = std::max<size_t>(capacity_ * 2, 1 << 16);
  while (capacity - size_ < n) capacity *= 2;
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void AppendHtmlText(HtmlOut& out, std::string_view bytes, const HtmlCharset& charset) {
  out.End(PutHtmlText(out.Room(HtmlTextRoom(bytes.size())), bytes, charset));
}

void AppendHtmlText(std::string& out, std::string_view bytes, const HtmlCharset& charset) {
  size_t size = out.size();
  // The string is first made as long as the worst case, since PutHtmlText copies eight bytes for
  // each entry however short it is, and is then cut back to the end it returns.
  out.resize(size + HtmlTextRoom(bytes.size()));
  char* end = PutHtmlText(out.data() + size, bytes, charset);
  out.resize(size_t(end - out.data()));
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
      // Without the cast a byte above 127 could be a negative char and index before the table;
      // 0xFE gives "F", then "E".
      id += kHex[uint8_t(c) >> 4];
      id += kHex[uint8_t(c) & 15];
    }
  }
  return id;
}
