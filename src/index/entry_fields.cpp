// Field helpers shared by the procedure and include tables and the index reports.
#include "index/entry_fields.h"

#include "common/abort_key.h"
#include "common/run_services.h"
#include "listing/trim.h"
#include "platform/format.h"

namespace {

// True when `name` with its letters a-z in capitals is `form`.
bool EqualsInCapitals(std::string_view name, std::string_view form) {
  if (name.size() != form.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (UpcaseAscii(uint8_t(name[i])) != uint8_t(form[i])) return false;
  }
  return true;
}

}  // namespace

LineNumberText LineField(double lineNumber) {
  return LineNumberText(FormatCount(lineNumber, 5));
}

int CompareLineFields(std::string_view a, std::string_view b) {
  // Right-aligned in at least 5 columns: a longer field holds a larger number.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

Line ComparableName(RunState& rs, std::string_view name) {
  return UpcaseChecked(rs, TrimBlanksView(name));
}

bool ComparableNameIsOneOf(RunState&, std::string_view name,
                           std::initializer_list<std::string_view> forms) {
  std::string_view trimmed = TrimBlanksView(name);
  for (std::string_view form : forms)
    if (EqualsInCapitals(trimmed, form)) return true;
  return false;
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

int TableCapacity(const std::vector<ProcEntry>& table) {
  return int(table.size()) - 1;
}

void MakeRoom(std::vector<ProcEntry>& table, int count, int step) {
  while (TableCapacity(table) < count) table.resize(table.size() + size_t(step));
}
