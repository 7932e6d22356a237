// The language run's index tables from the application's definitions and files.
#include "app/language_indexes.h"

#include <algorithm>

#include "app/language_map.h"
#include "index/entry_fields.h"
#include "index/index_state.h"
#include "platform/format.h"
#include "state/run_state.h"

namespace {

// Turns the application's files and definitions into index rows and puts them in the tables the
// index writers read. LanguageIndexRowsOf goes through the files once, adding a row for each
// definition and, except for the main, one for the file itself. FillLanguageIndexes then
// overwrites the tables from entry 1 and sets the counts to match. The line numbers come from the
// run's map, so it must still be as the listing left it.
char KindLetter(lang::DefinitionKind kind) {
  return kind == lang::DefinitionKind::function ? 'F' : 'P';
}

void AddDefinitions(const AppFile& file, int listed, const RunMap& map, LanguageIndexRows& rows) {
  // The file column is 12 characters wide; a longer path is given whole.
  const std::string column = PadRight(file.path, 12);
  for (size_t d = 0; d < file.Facts().definitions.size(); ++d) {
    const lang::Definition& def = file.Facts().definitions[d];
    const std::string name = DefinitionName(file, d);
    ProcEntry entry;
    const char kind = KindLetter(def.kind);
    entry.kind = std::string_view(&kind, 1);
    entry.beginLine = LineField(double(MapListingLineOf(map, listed, long(def.beginLine))));
    entry.endLine = LineField(double(MapListingLineOf(map, listed, long(def.endLine))));
    entry.name = PadRight(name, 33);
    entry.fileName = column;
    // Names count for at most 32 bytes, one less than the padded field: a name of 40 bytes adds
    // 32.
    rows.longestName = std::max(rows.longestName, std::min(int(name.size()), 32));
    rows.definitions.push_back(entry);
  }
}

void AddCalledFile(const AppFile& file, int listed, const RunMap& map, LanguageIndexRows& rows) {
  ProcEntry entry;
  entry.kind = "I";
  // A negative `listed` means the map has no such file; both lines then become 0.
  const MapFile* shown = listed < 0 ? nullptr : &map.files[size_t(listed)];
  entry.beginLine = LineField(shown ? double(shown->firstLine) : 0);
  entry.endLine = LineField(shown ? double(shown->lastLine) : 0);
  entry.name = file.path;
  rows.longestName = std::max(rows.longestName, std::min(int(file.path.size()), 32));
  rows.calledFiles.push_back(entry);
}

// Puts `rows` into entries 1 on of `table`, which grows to hold them.
void PutRows(const std::vector<ProcEntry>& rows, int step, EntryTable& table) {
  // Room comes first, as row i is stored at i + 1: three rows fill entries 1 to 3 and entry 0 is
  // left alone.
  MakeRoom(table, int(rows.size()), step);
  for (size_t i = 0; i < rows.size(); ++i) table[i + 1] = rows[i];
}

}  // namespace

LanguageIndexRows LanguageIndexRowsOf(const Application& app, const RunMap& map) {
  LanguageIndexRows rows;
  // Only the first main is kept out of the called files; with no main the -1 matches no index and
  // every file is listed.
  const int main = app.mains.empty() ? -1 : app.mains[0];
  for (size_t f = 0; f < app.files.size(); ++f) {
    const AppFile& file = app.files[f];
    const int listed = MapFindFile(map, file.path);
    AddDefinitions(file, listed, map, rows);
    if (int(f) != main) AddCalledFile(file, listed, map, rows);
  }
  return rows;
}

void FillLanguageIndexes(const Application& app, RunState& rs) {
  const LanguageIndexRows rows = LanguageIndexRowsOf(app, rs.map);
  IndexState& index = rs.index;
  RunCounters& counters = rs.counters;
  // What the scan recorded (and any of it moved to the overflow files) is not read again.
  PutRows(rows.definitions, kProcTableLimit, index.procTable);
  PutRows(rows.calledFiles, kIncludeTableLimit, index.includeTable);
  // PutRows does not clear entries beyond its last row, so these counts mark where the valid rows
  // end.
  counters.procTableCount = int(rows.definitions.size());
  // All rows are now in the tables, so none may be counted as spilled.
  counters.procSpillCount = 0;
  counters.includeCount = int(rows.calledFiles.size());
  counters.includeSpillCount = 0;
  // Functions and class methods count here as well as procedures.
  counters.procedureCount = counters.procTableCount;
  index.longestEntryName = rows.longestName;
}
