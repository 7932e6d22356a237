// Field helpers shared by the procedure and include tables and the index reports.
#include "index/entry_fields.h"

#include <algorithm>

#include "common/run_services.h"
#include "index/index_state.h"
#include "listing/trim.h"
#include "platform/format.h"
#include "state/run_state.h"

LineNumberText LineField(double lineNumber) {
  return LineNumberText(FormatCount(lineNumber, 5));
}

int LongestIndexName(const RunState& rs) {
  return std::max(rs.xref.longestName, rs.index.longestEntryName);
}

int CompareLineFields(std::string_view a, std::string_view b) {
  // Right-aligned in at least 5 columns: a longer field holds a larger number.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

Line ComparableName(RunState& rs, std::string_view name) {
  return UpcaseChecked(rs, TrimBlanksView(name));
}

bool IsDone(const ProcEntry& entry) {
  return entry.kind.length() == 1 && entry.kind.at(1) == 0;
}

bool HasKind(const ProcEntry& entry, char kind) {
  return entry.kind.at(1) == uint8_t(kind);
}

void MarkDone(ProcEntry& entry) {
  entry.kind = std::string_view(&kDoneKind, 1);
}

int TableCapacity(const EntryTable& table) {
  return int(table.size()) - 1;
}

void MakeRoom(EntryTable& table, int count, int step) {
  while (TableCapacity(table) < count) table.resize(table.size() + size_t(step));
}
