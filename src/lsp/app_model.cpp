/*
 * Converts between what an editor client sends and what the model stores: file addresses and
 * paths, UTF-8 and code page text, UTF-16 and byte columns. A buffer goes through OpenTextOf once,
 * which records its line starts and whether it is ASCII or has wide characters. FileText and the
 * two column functions then rely on those records, and treat a file without an open buffer as
 * plain disk bytes whose columns need no conversion.
 */
#include "lsp/app_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "lsp/text_encoding.h"

namespace lsp {

int AppModel::FileOfUri(const std::string& uri) const {
  auto found = fileByPath.find(PathOfUri(uri));
  return found == fileByPath.end() ? -1 : found->second;
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PathOfUri(std::string_view uri) {
  if (uri.substr(0, 7) == "file://") uri.remove_prefix(7);
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  std::string path;
  for (size_t i = 0; i < uri.size(); i++) {
    // Both hex digits must lie inside the text and be valid, else the percent sign is kept as it
    // stands: "%41" gives "A", while "%4" and "%zz" pass through unchanged.
    if (uri[i] == '%' && i + 2 < uri.size() + 0 && HexValue(uri[i + 1]) >= 0 &&
        HexValue(uri[i + 2]) >= 0) {
      path.push_back(char(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2])));
      i += 2;
    } else {
      path.push_back(uri[i]);
    }
  }
  return path;
}

std::string UriOfPath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : path) {
    // A negative char would be undefined for isalnum and would index kHex out of range; as
    // unsigned, byte 0xE9 becomes "%E9".
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[u >> 4]);
      uri.push_back(kHex[u & 15]);
    }
  }
  return uri;
}

std::shared_ptr<const OpenText> OpenTextOf(const TextEncoding& encoding, std::string utf8,
                                           int version) {
  auto open = std::make_shared<OpenText>();
  open->version = version;
  // Taken before either branch below moves utf8 away.
  open->utf8LineStarts = LineStartsOf(utf8);
  for (unsigned char c : utf8) {
    if (c >= 0x80) open->ascii = false;
    // A UTF-8 lead byte from 0xF0 starts a four-byte character, which takes two UTF-16 units.
    if (c >= 0xF0) open->hasWide = true;
  }
  if (open->ascii) {
    open->bytes = std::move(utf8);
  } else {
    open->bytes = encoding.ToCodePage(utf8);
    open->otherUtf8 = std::move(utf8);
  }
  return open;
}

std::vector<uint32_t> LineStartsOf(std::string_view text) {
  std::vector<uint32_t> starts{0};
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    // The search stops at the next LF, so a CR found here ends the earlier line. "a\r\nb" gives
    // starts 0 and 3, and "a\n" gives 0 and 2, the last line being empty.
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t((lf ? lf : end) - p)));
    if (cr != nullptr) {  // a CR before the next LF: CR LF or a lone CR
      p = cr + 1;
      if (p < end && *p == '\n') p++;
    } else if (lf != nullptr) {
      p = lf + 1;
    } else {
      break;
    }
    starts.push_back(uint32_t(p - text.data()));
  }
  return starts;
}

std::string_view LineOf(std::string_view text, const std::vector<uint32_t>& starts, uint32_t line) {
  if (line >= starts.size()) return {};
  size_t begin = starts[line];
  size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
  std::string_view s = text.substr(begin, end - begin);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

static std::string ReadWholeFile(const std::string& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat st {};
  // The size only saves reallocations; the loop below reads until the end whatever it says.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(size_t(st.st_size));
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n <= 0) break;
    text.append(block, size_t(n));
  }
  ::close(fd);
  return text;
}

std::shared_ptr<const std::string> FileText(const ModelFile& file) {
  // Points at the buffer's bytes without copying them, and shares ownership of the whole OpenText,
  // so the text outlives the model if a caller still holds it.
  if (file.open) return std::shared_ptr<const std::string>(file.open, &file.open->bytes);
  return std::make_shared<const std::string>(ReadWholeFile(file.path));
}

uint32_t ClientColumn(const ModelFile& file, uint32_t line, uint32_t byteColumn) {
  // Without wide characters each character is one UTF-16 unit, so the column stands. After one
  // wide character, column 5 becomes 6.
  if (!file.open || !file.open->hasWide) return byteColumn;
  return Utf16FromCharColumn(LineOf(file.open->Utf8(), file.open->utf8LineStarts, line),
                             byteColumn);
}

uint32_t ByteColumn(const ModelFile& file, uint32_t line, uint32_t clientColumn) {
  if (!file.open || !file.open->hasWide) return clientColumn;
  return CharColumnFromUtf16(LineOf(file.open->Utf8(), file.open->utf8LineStarts, line),
                             clientColumn);
}

}  // namespace lsp
