// What kind of line a source line is, decided before it is scanned: part of an "@" or "?"
// statement, a DEFINE line, continued on the next line; and the text a definition line names.
#include "source/line_class.h"

#include <algorithm>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "source/byte_class.h"

LineShape ShapeOfLongReadLine(std::string_view line) {
#if defined(__SSE2__)
  const char* const data = line.data();
  const size_t size = line.size();  // more than 64
  auto load = [data](size_t from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
  };
  // The say marks: the compares of every 16 bytes gathered in one register. The last 16 are
  // the line's last 16 bytes (they overlap the 16 before them), so no byte past it counts.
  const __m128i at = _mm_set1_epi8('@'), ask = _mm_set1_epi8('?');
  __m128i marks = _mm_setzero_si128();
  for (size_t from = 0; from < size; from += 16) {
    const __m128i bytes = load(std::min(from, size - 16));
    marks =
        _mm_or_si128(marks, _mm_or_si128(_mm_cmpeq_epi8(bytes, at), _mm_cmpeq_epi8(bytes, ask)));
  }
  const bool marked = _mm_movemask_epi8(marks) != 0;
  // The text: the first byte that is no blank, looked for from the start, and the last, looked
  // for from the end, 16 bytes at a time.
  const __m128i blank = _mm_set1_epi8(' ');
  auto textBits = [&](size_t from) {
    return ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load(from), blank))) & 0xFFFFu;
  };
  size_t first = 0;
  for (;; first += 16) {
    if (first >= size) return {std::string_view(data, 0), marked};
    const unsigned text =
        textBits(first) & (size - first >= 16 ? 0xFFFFu : (1u << (size - first)) - 1);
    if (text != 0) {
      first += size_t(__builtin_ctz(text));
      break;
    }
  }
  size_t end = size;
  for (;;) {  // stops at the latest at `first`
    const size_t from = end > 16 ? end - 16 : 0;
    const unsigned text = textBits(from) & ((1u << (end - from)) - 1);
    if (text != 0) {
      end = from + 32 - size_t(__builtin_clz(text));
      break;
    }
    end = from;
  }
  return {std::string_view(data + first, end - first), marked};
#else
  return {TrimmedLine(line), line.find_first_of("@?") != std::string_view::npos};
#endif
}

void ClassifyLine(StatementState& st, int& blockDepth, std::string_view line) {
  std::string padded(line);
  padded.append(kTextViewSlack, '\0');
  const std::string_view copy(padded.data(), line.size());
  ClassifyLine(st, blockDepth, copy, ShapeOfReadLine(copy));
}
