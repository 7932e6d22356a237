// The text format: the program text copied into the writer's buffer as the DOS bytes are, and
// decoded there at the end of each line, whose trailing blanks are taken back there too.
#include "output/text_format.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// The high bit of each of eight bytes that is not printable ASCII or a blank (32 to 126), which
// every code page here gives unchanged.
uint64_t NotPlainBits(uint64_t x) {
  uint64_t below32 = (x - 32 * kOnes) & ~x & kHighBits;
  uint64_t y = x ^ (127 * kOnes);
  uint64_t is127 = (y - kOnes) & ~y & kHighBits;
  return (x & kHighBits) | below32 | is127;
}

bool PlainWord(uint64_t x) {
  return NotPlainBits(x) == 0;
}

bool PlainByte(char c) {
  return uint8_t(c) - 32u <= 94u;
}

uint64_t Load8(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

uint32_t Load4(const uint8_t* p) {
  uint32_t x;
  std::memcpy(&x, p, 4);
  return x;
}

// A short run as one or two (overlapping) words; a longer one sixteen bytes at a time where
// the processor has them, the last sixteen overlapping the ones before, with one test at the
// end (a byte that is not plain is rare), else eight bytes at a time.
bool AllPlain(const uint8_t* p, size_t n) {
  if (n < 8) {
    if (n >= 4) return PlainWord(Load4(p) | uint64_t(Load4(p + n - 4)) << 32);
    for (; n > 0; --n, ++p)
      if (!PlainByte(char(*p))) return false;
    return true;
  }
  const uint8_t* last = p + n - 8;
#if defined(__SSE2__)
  // Adding 96 takes 32 to 126 to the signed bytes -128 to -34, and every other byte above them.
  const __m128i shift = _mm_set1_epi8(96), limit = _mm_set1_epi8(-34);
  auto notPlain = [&](__m128i x) { return _mm_cmpgt_epi8(_mm_add_epi8(x, shift), limit); };
  if (n < 16) {
    const __m128i x = _mm_set_epi64x(int64_t(Load8(last)), int64_t(Load8(p)));
    return _mm_movemask_epi8(notPlain(x)) == 0;
  }
  const uint8_t* last16 = p + n - 16;
  __m128i bad = notPlain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last16)));
  for (; p < last16; p += 16)
    bad = _mm_or_si128(bad, notPlain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
  return _mm_movemask_epi8(bad) == 0;
#else
  for (; n >= 32; p += 32, n -= 32) {
    uint64_t bits = NotPlainBits(Load8(p)) | NotPlainBits(Load8(p + 8)) |
                    NotPlainBits(Load8(p + 16)) | NotPlainBits(Load8(p + 24));
    if (bits != 0) return false;
  }
  for (; n >= 8; p += 8, n -= 8)
    if (!PlainWord(Load8(p))) return false;
  return PlainWord(Load8(last));
#endif
}

// Copies n bytes and tells whether all are plain, in one pass: sixteen bytes at a time where the
// processor has them (the last sixteen overlapping the ones before), 8-15 and 4-7 bytes as two
// overlapping words.
bool CopyPlain(uint8_t* to, const uint8_t* from, size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i shift = _mm_set1_epi8(96), limit = _mm_set1_epi8(-34);
    __m128i bad = _mm_setzero_si128();
    auto copy = [&](size_t i) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), x);
      bad = _mm_or_si128(bad, _mm_cmpgt_epi8(_mm_add_epi8(x, shift), limit));
    };
    for (size_t i = 0; i + 16 < n; i += 16) copy(i);
    copy(n - 16);
    return _mm_movemask_epi8(bad) == 0;
  }
#else
  if (n >= 16) {
    std::memcpy(to, from, n);
    return AllPlain(from, n);
  }
#endif
  if (n >= 8) {
    const uint64_t first = Load8(from), last = Load8(from + n - 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + n - 8, &last, 8);
    return (NotPlainBits(first) | NotPlainBits(last)) == 0;
  }
  if (n >= 4) {
    const uint32_t first = Load4(from), last = Load4(from + n - 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
    return PlainWord(first | uint64_t(last) << 32);
  }
  bool plain = true;
  for (size_t i = 0; i < n; ++i) {
    to[i] = from[i];
    plain &= PlainByte(char(from[i]));
  }
  return plain;
}

// The program's text goes into the writer's buffer as it is, by the same inline copy as the DOS
// output; it is settled (decoded, where it is not plain ASCII) at the end of the line and before
// anything this format writes itself: drawn bars, SGR codes, a form feed. The line stays in the
// buffer until its end, so that its trailing blanks can be taken back there.
class PlainText final : public TextFormat {
 public:
  PlainText(const CodePage& programText, bool color) : program_(programText), color_(color) {
    ShowControlsAsPictures(program_);
  }

  // Text that did not fit the buffer, or came another way than the inline copy.
  void Text(TextWriter& w, std::string_view bytes) override {
    if (w.fd < 0) return;
    while (!bytes.empty()) {
      std::string_view piece = bytes.substr(0, kPieceBytes);
      bytes.remove_prefix(piece.size());
      std::memcpy(Room(w, piece.size()), piece.data(), piece.size());
      w.used += piece.size();
    }
  }

  // The bars of a listing line are mostly those of the line before: their decoded bytes are
  // kept for the next time.
  void Drawn(TextWriter& w, std::string_view bytes) override {
    Settle(w);
    if (bytes.size() > kPieceBytes) return Put(w, Cp437Page(), bytes);
    if (bytes != drawnFrom_) {
      drawnFrom_.assign(bytes);
      drawnTo_.clear();
      for (char c : bytes) {
        const CodePage::Entry& entry = Cp437Page().entries[uint8_t(c)];
        drawnTo_.append(entry.bytes, entry.length);
      }
    }
    PutBytes(w, drawnTo_);
  }

  void MarkPlain(TextWriter& w) { settled_ = w.used; }

  void EndLineWith(TextWriter& w, char* at, std::string_view statement) {
    uint8_t* bytes = w.buffer.data();
    uint8_t* end = reinterpret_cast<uint8_t*>(at);
    const auto* from = reinterpret_cast<const uint8_t*>(statement.data());
    if (!CopyPlain(end, from, statement.size())) {
      end[statement.size()] = ' ';
      w.used = size_t(end - bytes) + statement.size() + 1;
      return LineEnd(w);
    }
    size_t used = size_t(end - bytes) + statement.size();
    while (used > lineStart_ && bytes[used - 1] == ' ') --used;
    bytes[used++] = '\n';
    w.used = settled_ = lineStart_ = used;
  }

  void Emphasis(TextWriter& w, bool bold, bool underline) override {
    if (!color_) return;
    Settle(w);
    if (bold || underline) {
      PutBytes(w, bold && underline ? "\x1b[1;4m" : bold ? "\x1b[1m" : "\x1b[4m");
      emphasised_ = true;
    } else if (emphasised_) {
      PutBytes(w, "\x1b[0m");
      emphasised_ = false;
    }
  }

  bool MarksEmphasis() const override { return color_; }

  // Taking back the trailing blanks leaves room for the LF but where the line had none.
  void LineEnd(TextWriter& w) override {
    Settle(w);
    TakeBackBlanks(w);
    if (w.fd >= 0 && w.used < w.buffer.size()) {
      w.buffer[w.used++] = '\n';
      settled_ = w.used;
    } else {
      PutBytes(w, "\n");
    }
    lineStart_ = w.used;
  }

  void PageBreak(TextWriter& w) override {
    Settle(w);
    PutBytes(w, "\f");
  }

  void Finish(TextWriter& w) override {
    Settle(w);
    TakeBackBlanks(w);
  }

 private:
  static constexpr size_t kLongestChar = sizeof(CodePage::Entry::bytes);
  static constexpr size_t kPieceBytes = 4096;

  // Room for `n` more bytes. When the buffer is full, what comes before the line being written
  // goes out (or all of it, settled, for a line as long as the buffer).
  uint8_t* Room(TextWriter& w, size_t n) {
    if (w.fd >= 0 && w.used + n > w.buffer.size()) {
      size_t keep = lineStart_;
      if (w.used - lineStart_ + n > w.buffer.size()) {
        Settle(w);
        keep = w.used;
      }
      TextFlushFront(w, keep);
      settled_ -= keep;
      lineStart_ = 0;
    }
    return w.buffer.data() + w.used;
  }

  // Decodes the program text written since the last settled byte.
  void Settle(TextWriter& w) {
    if (w.fd < 0 || w.used <= settled_) return;
    const uint8_t* raw = w.buffer.data() + settled_;
    size_t n = w.used - settled_;
    if (!AllPlain(raw, n)) {
      scratch_.assign(reinterpret_cast<const char*>(raw), n);
      w.used = settled_;
      Put(w, program_, scratch_);
    }
    settled_ = w.used;
  }

  // Bytes of this format's own, written as they are.
  void PutBytes(TextWriter& w, std::string_view bytes) {
    if (w.fd < 0) return;
    std::memcpy(Room(w, bytes.size()), bytes.data(), bytes.size());
    w.used += bytes.size();
    settled_ = w.used;
  }

  // Bytes decoded by `page`: plain bytes eight at a time as long as they come, the rest through
  // the table.
  void Put(TextWriter& w, const CodePage& page, std::string_view bytes) {
    if (w.fd < 0) return;
    while (!bytes.empty()) {
      std::string_view piece = bytes.substr(0, kPieceBytes);
      bytes.remove_prefix(piece.size());
      uint8_t* start = Room(w, piece.size() * kLongestChar);
      uint8_t* out = start;
      const char* p = piece.data();
      size_t n = piece.size();
      for (uint64_t x; n >= 8; p += 8, n -= 8, out += 8) {
        std::memcpy(&x, p, 8);
        if (!PlainWord(x)) break;
        std::memcpy(out, &x, 8);
      }
      for (; n > 0 && PlainByte(*p); --n) *out++ = uint8_t(*p++);
      for (; n > 0; --n) {
        const CodePage::Entry& entry = page.entries[uint8_t(*p++)];
        std::memcpy(out, entry.bytes, kLongestChar);
        out += entry.length;
      }
      w.used += size_t(out - start);
      settled_ = w.used;
    }
  }

  void TakeBackBlanks(TextWriter& w) {
    const uint8_t* bytes = w.buffer.data();
    size_t used = w.used;
    while (used > lineStart_ && bytes[used - 1] == ' ') --used;
    w.used = used;
    settled_ = std::min(settled_, used);
  }

  CodePage program_;
  bool color_;
  size_t lineStart_ = 0;  // where the line being written starts in the writer's buffer
  size_t settled_ = 0;    // the bytes before it are decoded; after it is program text as read
  std::string scratch_;
  std::string drawnFrom_, drawnTo_;  // the last drawn bytes, and what they were decoded to
  bool emphasised_ = false;
};

}  // namespace

void UseTextFormat(TextWriter& w, const CodePage& programText, bool color) {
  w.format = std::make_unique<PlainText>(programText, color);
  w.textAsIs = true;
}

// UseTextFormat is the only one to give a writer a format that takes text as it is.
void TextMarkPlain(TextWriter& w) {
  if (w.textAsIs) static_cast<PlainText&>(*w.format).MarkPlain(w);
}

void TextEndLineWith(TextWriter& w, char* at, std::string_view statement) {
  static_cast<PlainText&>(*w.format).EndLineWith(w, at, statement);
}

bool IsPlainAscii(std::string_view bytes) {
  return AllPlain(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
