// The text format: written straight into the writer's buffer, which keeps the line being
// written until its end, so that its trailing blanks can be taken back there.
#include "output/text_format.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// True when every byte is a printable ASCII character or a blank (32 to 126), which all code
// pages here give unchanged; eight bytes at a time.
bool AllPlain(const char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, p + i, 8);
    uint64_t below32 = (x - 32 * kOnes) & ~x & kHighBits;
    uint64_t y = x ^ (127 * kOnes);
    uint64_t is127 = (y - kOnes) & ~y & kHighBits;
    if ((x & kHighBits) | below32 | is127) return false;
  }
  for (; i < n; ++i)
    if (uint8_t(p[i]) - 32u > 94u) return false;
  return true;
}

class PlainText final : public TextFormat {
 public:
  PlainText(const CodePage& programText, bool color) : program_(programText), color_(color) {
    ShowControlsAsPictures(program_);
  }

  void Text(TextWriter& w, std::string_view bytes) override { Put(w, program_, bytes); }
  void Drawn(TextWriter& w, std::string_view bytes) override { Put(w, Cp437Page(), bytes); }

  void Emphasis(TextWriter& w, bool bold, bool underline) override {
    if (!color_) return;
    if (bold || underline) {
      PutBytes(w, bold && underline ? "\x1b[1;4m" : bold ? "\x1b[1m" : "\x1b[4m");
      emphasised_ = true;
    } else if (emphasised_) {
      PutBytes(w, "\x1b[0m");
      emphasised_ = false;
    }
  }

  bool MarksEmphasis() const override { return color_; }

  void LineEnd(TextWriter& w) override {
    TakeBackBlanks(w);
    PutBytes(w, "\n");
    lineStart_ = w.used;
  }

  void PageBreak(TextWriter& w) override { PutBytes(w, "\f"); }
  void Finish(TextWriter& w) override { TakeBackBlanks(w); }

 private:
  static constexpr size_t kLongestChar = sizeof(CodePage::Entry::bytes);
  static constexpr size_t kPieceBytes = 4096;

  // Room for `n` more bytes. When the buffer is full, what comes before the line being written
  // goes out (or all of it, for a line as long as the buffer).
  uint8_t* Room(TextWriter& w, size_t n) {
    if (w.fd >= 0 && w.used + n > w.buffer.size()) {
      bool lineFits = w.used - lineStart_ + n <= w.buffer.size();
      TextFlushFront(w, lineFits ? lineStart_ : w.used);
      lineStart_ = 0;
    }
    return w.buffer.data() + w.used;
  }

  void PutBytes(TextWriter& w, std::string_view bytes) {
    if (w.fd < 0) return;
    std::memcpy(Room(w, bytes.size()), bytes.data(), bytes.size());
    w.used += bytes.size();
  }

  void Put(TextWriter& w, const CodePage& page, std::string_view bytes) {
    if (w.fd < 0) return;
    while (!bytes.empty()) {
      std::string_view piece = bytes.substr(0, kPieceBytes);
      bytes.remove_prefix(piece.size());
      if (AllPlain(piece.data(), piece.size())) {
        PutBytes(w, piece);
        continue;
      }
      uint8_t* out = Room(w, piece.size() * kLongestChar);
      uint8_t* start = out;
      for (char c : piece) {
        const CodePage::Entry& entry = page.entries[uint8_t(c)];
        std::memcpy(out, entry.bytes, kLongestChar);
        out += entry.length;
      }
      w.used += size_t(out - start);
    }
  }

  void TakeBackBlanks(TextWriter& w) {
    while (w.used > lineStart_ && w.buffer[w.used - 1] == ' ') --w.used;
  }

  CodePage program_;
  bool color_;
  size_t lineStart_ = 0;  // where the line being written starts in the writer's buffer
  bool emphasised_ = false;
};

}  // namespace

std::unique_ptr<TextFormat> MakeTextFormat(const CodePage& programText, bool color) {
  return std::make_unique<PlainText>(programText, color);
}
