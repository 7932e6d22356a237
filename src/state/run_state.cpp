// Program paths and bar columns by nesting level.
#include "state/run_state.h"

// Joins program paths, cuts names to a comparable form, picks title lengths, and finds bar columns
// in a table that grows at either end.
std::string ProgramPath(const RunState& rs, std::string_view name) {
  if (rs.names.programFolder.empty() || (!name.empty() && name[0] == '/')) return std::string(name);
  return rs.names.programFolder + std::string(name);
}

std::string CallableName(std::string_view name) {
  std::string upper;
  for (char c : name.substr(0, 32)) {
    uint8_t u = UpcaseAscii(uint8_t(c));
    // The first other byte ends the name: "calc.prg" gives "CALC".
    if (!(u == '_' || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) break;
    upper += char(u);
  }
  return upper;
}

int& BarOffset(LevelColumns& bars, int level) {
  if (bars.entries.empty()) bars.lowest = level;
  if (level < bars.lowest) {
    // With lowest at 1, asking for level -1 puts two zeros in front.
    bars.entries.insert(bars.entries.begin(), size_t(bars.lowest - level), 0);
    bars.lowest = level;
  }
  size_t index = size_t(level - bars.lowest);
  if (index >= bars.entries.size()) bars.entries.resize(index + 1, 0);
  // A later call that grows the vector can invalidate this reference.
  return bars.entries[index];
}

Line TitleText(const RunState& rs, std::string_view text) {
  return rs.options.languageReading ? Line(text) : Line(HeadingText(text));
}
