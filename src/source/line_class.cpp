// What kind of line a source line is, decided before it is scanned: part of an "@" or "?"
// statement, a DEFINE line, continued on the next line; and the text a definition line names.
#include "source/line_class.h"

#include <algorithm>
#include <cstring>

#include "common/run_services.h"
#include "run/run_state.h"
#include "source/byte_class.h"
#include "source/dialect.h"

namespace {

// An "@" or "?" anywhere in the line: memchr steps over a line in wide loads.
bool HoldsSayMark(std::string_view line) {
  if (line.empty()) return false;
  return std::memchr(line.data(), '@', line.size()) || std::memchr(line.data(), '?', line.size());
}

// `text` begins with `capitals` in any letter case.
bool StartsInCapitals(std::string_view text, std::string_view capitals) {
  if (text.size() < capitals.size()) return false;
  for (size_t i = 0; i < capitals.size(); ++i)
    if (kBytes.upper[uint8_t(text[i])] != uint8_t(capitals[i])) return false;
  return true;
}

// A comment line: "&&", "NOTE " or "*" first. This runs for every line.
bool StartsComment(std::string_view start) {
  if (start.empty()) return false;
  switch (start[0]) {
    case '*':
      return true;
    case '&':
      return start.size() > 1 && start[1] == '&';
    case 'N':
    case 'n':
      return StartsInCapitals(start, "NOTE ");
    default:
      return false;
  }
}

}  // namespace

void ClassifyLine(RunState& rs, std::string_view line) {
  StatementState& st = rs.statement;
  if (!st.lineContinues) st.sayLine = HoldsSayMark(line);
  std::string_view start = TrimmedLine(line);
  if (!st.lineContinues && !StartsComment(start))
    st.defineLine = StartsInCapitals(start, "DEFINE ");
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
