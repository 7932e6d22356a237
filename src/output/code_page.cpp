// Code page tables through iconv.
#include "output/code_page.h"

#include <iconv.h>

#include <cstring>

#include "platform/cp437.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kControlPictures = 0x2400;
constexpr char32_t kDeletePicture = 0x2421;

// Bytes beyond the length keep what they held, so a reader has to go by length.
void SetEntry(CodePage::Entry& entry, char32_t code) {
  std::string utf8;
  AppendUtf8(utf8, code);
  std::memcpy(entry.bytes, utf8.data(), utf8.size());
  entry.length = uint8_t(utf8.size());
}

// One byte through iconv; false when it has no character.
bool ConvertByte(iconv_t cd, uint8_t byte, CodePage::Entry& entry) {
  char in = char(byte);
  char* inPlace = &in;
  size_t inLeft = 1;
  char* outPlace = entry.bytes;
  size_t outLeft = sizeof entry.bytes;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // iconv moves the pointers and lowers the counts as it goes. A lone first byte of a multibyte
  // character fails here.
  if (::iconv(cd, &inPlace, &inLeft, &outPlace, &outLeft) == size_t(-1) || inLeft != 0)
    return false;
  // The call without input writes out whatever the converter still holds back, so it must come
  // before the length is taken.
  if (::iconv(cd, nullptr, nullptr, &outPlace, &outLeft) == size_t(-1)) return false;
  entry.length = uint8_t(sizeof entry.bytes - outLeft);
  return entry.length > 0;
}

}  // namespace

// A page passes only if the lower 128 bytes convert to themselves and at least one upper byte has
// a character. UTF-8 itself fails, as no upper byte stands alone there. Once the converter opens,
// the page is filled even when the answer is false.
bool LoadCodePage(std::string_view name, CodePage& page) {
  iconv_t cd = ::iconv_open("UTF-8", std::string(name).c_str());
  if (cd == iconv_t(-1)) return false;
  bool overAscii = true;
  int defined = 0;
  for (int byte = 0; byte < 256; ++byte) {
    CodePage::Entry& entry = page.entries[size_t(byte)];
    bool converted = ConvertByte(cd, uint8_t(byte), entry);
    if (byte < 128) {
      overAscii = overAscii && converted && entry.length == 1 && entry.bytes[0] == char(byte);
      SetEntry(entry, char32_t(byte));
    } else if (converted) {
      ++defined;
    } else {
      SetEntry(entry, kReplacement);
    }
  }
  ::iconv_close(cd);
  return overAscii && defined > 0;
}

bool IsCodePageName(std::string_view name) {
  CodePage page;
  return !name.empty() && LoadCodePage(name, page);
}

const CodePage& Cp437Page() {
  static const CodePage page = [] {
    CodePage p;
    for (int byte = 0; byte < 256; ++byte)
      SetEntry(p.entries[size_t(byte)], Cp437ToUnicode(uint8_t(byte)));
    return p;
  }();
  return page;
}

// Byte 13 becomes U+240D, for example. Call this after LoadCodePage, which rewrites the entries.
void ShowControlsAsPictures(CodePage& page) {
  for (int byte = 0; byte < 32; ++byte)
    if (byte != '\t') SetEntry(page.entries[size_t(byte)], kControlPictures + char32_t(byte));
  SetEntry(page.entries[127], kDeletePicture);
}
