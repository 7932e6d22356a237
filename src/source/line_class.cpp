// What kind of line a source line is, decided before it is scanned: part of an "@" or "?"
// statement, a DEFINE line, continued on the next line; and the text a definition line names.
#include "source/line_class.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/run_services.h"
#include "run/run_state.h"
#include "source/byte_class.h"
#include "source/dialect.h"

LineShape ShapeOfLongReadLine(std::string_view line) {
#if defined(__SSE2__)
  const size_t size = line.size();
  bool marked = false;
  size_t first = size, end = 0;  // the first byte that is no blank, and one past the last
  for (size_t group = 0; group < size; group += 64) {
    const ByteBits bits = BitsOfBytes(line.data() + group, std::min(size - group, size_t(64)));
    marked |= bits.marks != 0;
    if (bits.text != 0) {
      if (first == size) first = group + size_t(__builtin_ctzll(bits.text));
      end = group + 64 - size_t(__builtin_clzll(bits.text));
    }
  }
  if (first == size) return {line.substr(0, 0), marked};
  return {line.substr(first, end - first), marked};
#else
  return {TrimmedLine(line), line.find_first_of("@?") != std::string_view::npos};
#endif
}

void ClassifyLine(RunState& rs, std::string_view line) {
  std::string padded(line);
  padded.append(kTextViewSlack, '\0');
  const std::string_view copy(padded.data(), line.size());
  ClassifyLine(rs, copy, ShapeOfReadLine(copy));
}

Line DefinitionText(const RunState& rs) {
  const Line& line = rs.source.lineText;
  if (!rs.dialect->namedAfterKeyword) return line;
  size_t from = size_t(std::clamp(rs.source.wordStart - 1, 0, line.length()));
  Line text(line.view().substr(from));
  for (int p = 1; p <= text.length(); ++p)
    if (text.at(p) == '(') text.pos(p) = ' ';
  return text;
}
