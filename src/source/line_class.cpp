// What kind of line a source line is, decided before it is scanned: part of an "@" or "?"
// statement, a DEFINE line, continued on the next line; and the text a definition line names.
#include "source/line_class.h"

#include <algorithm>
#include <cstring>

#include "common/run_services.h"
#include "listing/trim.h"
#include "run/run_state.h"
#include "source/dialect.h"

namespace {

// An "@" or "?" anywhere in the line: memchr steps over a line in wide loads.
bool HoldsSayMark(std::string_view line) {
  if (line.empty()) return false;
  return std::memchr(line.data(), '@', line.size()) || std::memchr(line.data(), '?', line.size());
}

}  // namespace

void ClassifyLine(RunState& rs, std::string_view line) {
  StatementState& st = rs.statement;
  if (!st.lineContinues) st.sayLine = HoldsSayMark(line);
  // The first seven characters in capitals, made in place: this runs for every line.
  std::string_view start = TrimBlanksView(line);
  char capitals[7];
  const size_t n = std::min<size_t>(start.size(), sizeof capitals);
  for (size_t i = 0; i < n; ++i) capitals[i] = char(UpcaseAscii(uint8_t(start[i])));
  std::string_view head(capitals, n);
  bool comment = head.starts_with("&&") || head.starts_with("NOTE ") || head.starts_with("*");
  if (!st.lineContinues && !comment) st.defineLine = head == "DEFINE ";
  if (!st.defineLine) {
    if (st.popupLevelOpen || st.menuLevelOpen) rs.block.blockDepth -= 1;
    st.popupLevelOpen = false;
    st.menuLevelOpen = false;
  }
  st.lineContinues = !line.empty() && line.back() == ';';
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
