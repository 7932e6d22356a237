// What kind of line a source line is, decided before it is scanned.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dos_file.h"
#include "platform/short_string.h"
#include "source/byte_class.h"
#include "state/statement_state.h"

// The line without its leading and trailing blanks; a line as read is at most 255 bytes, so
// this is what TrimBlanksView gives, found with two plain loops.
inline std::string_view TrimmedLine(std::string_view line) {
  const char* from = line.data();
  const char* to = from + line.size();
  while (to > from && to[-1] == ' ') --to;
  while (from < to && *from == ' ') ++from;
  return std::string_view(from, size_t(to - from));
}

// What one look over a raw line finds: its text without the blanks around it, and whether it
// holds a say mark ("@" or "?") anywhere.
struct LineShape {
  std::string_view trimmed;
  bool sayMark = false;
};
// The shape of a line the reader gave (TextReadLineView): it looks at 16 bytes at a time, so
// the kTextViewSlack bytes after the line's end must be readable; what they hold counts for
// nothing. Inline for the lines of up to 64 bytes, which are most.
inline LineShape ShapeOfReadLine(std::string_view line);
// The same for a line of more than 64 bytes.
LineShape ShapeOfLongReadLine(std::string_view line);

#if defined(__SSE2__)
// A bit for each of the `count` bytes (1 to 64) from `data`, which are looked at 16 at a time:
// in `text` for a byte that is no blank, in `marks` for a say mark.
struct ByteBits {
  uint64_t text = 0;
  uint64_t marks = 0;
};
inline ByteBits BitsOfBytes(const char* data, size_t count) {
  const __m128i blank = _mm_set1_epi8(' '), at = _mm_set1_epi8('@'), ask = _mm_set1_epi8('?');
  uint64_t blanks = 0, marks = 0;
  for (size_t from = 0; from < count; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    blanks |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank)))) << from;
    const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(bytes, at), _mm_cmpeq_epi8(bytes, ask));
    marks |= uint64_t(unsigned(_mm_movemask_epi8(mark))) << from;
  }
  // The bytes past `count` count for nothing.
  const uint64_t inside = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
  return {~blanks & inside, marks & inside};
}
#endif

inline LineShape ShapeOfReadLine(std::string_view line) {
#if defined(__SSE2__)
  if (line.size() > 64) return ShapeOfLongReadLine(line);
  if (line.empty()) return {line, false};
  const ByteBits bits = BitsOfBytes(line.data(), line.size());
  if (bits.text == 0) return {std::string_view(line.data(), 0), bits.marks != 0};
  const size_t first = size_t(__builtin_ctzll(bits.text));
  const size_t end = 64 - size_t(__builtin_clzll(bits.text));
  return {std::string_view(line.data() + first, end - first), bits.marks != 0};
#else
  return {TrimmedLine(line), line.find_first_of("@?") != std::string_view::npos};
#endif
}

// Classifies a raw line as read, before trimming, from its shape: sets the statement's sayLine
// (an "@" or "?" in the statement's first line), defineLine and lineContinues (";" as the last
// byte), and closes an open menu or popup level (`blockDepth`) on the first line that is no
// DEFINE line.
inline void ClassifyLine(StatementState& st, int& blockDepth, std::string_view line,
                         const LineShape& shape);
// The same for a line from anywhere, which needs no readable bytes after it.
void ClassifyLine(StatementState& st, int& blockDepth, std::string_view line);

// `text` begins with `capitals` in any letter case.
inline bool BeginsInCapitals(std::string_view text, std::string_view capitals) {
  if (text.size() < capitals.size()) return false;
  for (size_t i = 0; i < capitals.size(); ++i)
    if (kBytes.upper[uint8_t(text[i])] != uint8_t(capitals[i])) return false;
  return true;
}

// What a line's first byte may begin: a comment ("*", "&&", "NOTE ") or "DEFINE ". Most
// bytes begin neither, which one look in this table tells.
enum LineHead : uint8_t { kNoHead, kStarHead, kAmpersandHead, kNoteHead, kDefineHead };
constexpr std::array<uint8_t, 256> kLineHeads = [] {
  std::array<uint8_t, 256> heads{};
  heads['*'] = kStarHead;
  heads['&'] = kAmpersandHead;
  heads['N'] = heads['n'] = kNoteHead;
  heads['D'] = heads['d'] = kDefineHead;
  return heads;
}();

// Whether a line's text (trimmed) is a DEFINE line; a comment line leaves `define` as it was.
inline void NoteDefineLine(std::string_view text, bool& define) {
  switch (text.empty() ? uint8_t(kNoHead) : kLineHeads[uint8_t(text[0])]) {
    case kNoHead:
      define = false;
      return;
    case kStarHead:
      return;
    case kAmpersandHead:
      if (text.size() < 2 || text[1] != '&') define = false;
      return;
    case kNoteHead:
      if (!BeginsInCapitals(text, "NOTE ")) define = false;
      return;
    default:
      define = BeginsInCapitals(text, "DEFINE ");
  }
}

// Inline: it runs for every line, and most lines are no DEFINE and no comment.
inline void ClassifyLine(StatementState& st, int& blockDepth, std::string_view line,
                         const LineShape& shape) {
  if (!st.lineContinues) {
    st.sayLine = shape.sayMark;
    NoteDefineLine(shape.trimmed, st.defineLine);
  }
  if (!st.defineLine) {
    if (st.popupLevelOpen || st.menuLevelOpen) blockDepth -= 1;
    st.popupLevelOpen = false;
    st.menuLevelOpen = false;
  }
  st.lineContinues = !line.empty() && line.back() == ';';
}
