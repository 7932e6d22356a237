// Recording procedure and function definitions with their begin and end lines, and the driver
// that writes the numeric and alphabetic indexes over the tables and their overflow files.
#include "index/proc_tables.h"

#include <algorithm>

#include "common/abort_key.h"
#include "common/run_services.h"
#include "index/alphabetic_index.h"
#include "index/entry_fields.h"
#include "index/entry_spill.h"
#include "index/index_state.h"
#include "index/numeric_index.h"
#include "listing/page_titles.h"
#include "listing/trim.h"
#include "platform/format.h"
#include "state/dialect.h"
#include "state/run_state.h"

namespace {

bool IsControlOrBlank(uint8_t c) {
  return c <= 32;
}

// The word after the keyword: the first word and the blanks after it are dropped, then the
// characters above code 32 are taken.
ShortString<64> DefinedName(std::string_view line) {
  ShortString<127> text(line);
  while (text.length() > 1 && text.at(1) != ' ') text.erase(1, 1);
  if (text.length() > 1)
    while (!text.empty() && IsControlOrBlank(text.at(1))) text.erase(1, 1);
  ShortString<64> name;
  for (int p = 1; p <= text.length() && text.at(p) > 32; ++p) name += char(text.at(p));
  return ShortString<64>(TrimBlanks(name));
}

// "P" or "F" from the line's keyword written in full and followed by a blank; 0 otherwise.
char DefinitionKind(RunState& rs, std::string_view line) {
  Line upper = UpcaseChecked(rs, TrimBlanks(line));
  if (upper.view().substr(0, 10) == "PROCEDURE ") return 'P';
  if (upper.view().substr(0, 9) == "FUNCTION ") return 'F';
  return 0;
}

// The entry that takes the definition: an entry of the same name, or the next free one.
int EntryFor(RunState& rs, std::string_view name) {
  EntryTable& table = rs.index.procTable;
  int& count = rs.counters.procTableCount;
  MakeRoom(table, count + 1, kProcTableLimit);
  if (int i = table.FindName(ComparableName(rs, name), count)) return i;
  ++count;
  table[size_t(count)] = ProcEntry{};
  return count;
}

ShortString<kDosEntryFile> DefinitionFile(RunState& rs) {
  const FileName& file = rs.flags.inIncludeFile ? rs.names.includeName : rs.names.inputName;
  return ShortString<kDosEntryFile>(PadRight(file.view().substr(0, 12), kDosEntryFile));
}

void WriteProcedureIndexes(RunState& rs) {
  const RunOptions& o = rs.options;
  RecordFile& file = rs.index.procOverflowFile;
  const int spilled = rs.counters.procSpillCount;
  const int inMemory = rs.counters.procTableCount;
  if (o.indexNumeric || o.indexBoth) WriteNumericIndex(rs, 'F', spilled, inMemory, file);
  if (o.indexAlpha || o.indexBoth) {
    int written = 0;
    WriteAlphabeticIndex(rs, 'F', "Function", spilled, inMemory, file, written);
    WriteAlphabeticIndex(rs, 'P', "Procedure", spilled, inMemory, file, written);
    // The language reading counts every definition (FillLanguageIndexes); the dos reading
    // counts the procedures the alphabetic index writes.
    if (!rs.options.languageReading) rs.counters.procedureCount = written;
  }
}

void WriteIncludeIndexes(RunState& rs) {
  const RunOptions& o = rs.options;
  const int count = rs.counters.includeCount;
  // The reports work on the procedure table; its entries are no longer needed.
  MakeRoom(rs.index.procTable, count, kProcTableLimit);
  for (int i = 0; i <= count; ++i) rs.index.procTable[size_t(i)] = rs.index.includeTable[size_t(i)];
  RecordFile& file = rs.index.includeOverflowFile;
  const int spilled = rs.counters.includeSpillCount;
  if (o.indexNumeric || o.indexBoth) WriteNumericIndex(rs, 'I', spilled, count, file);
  rs.names.pageTitle = kIncludesListTitle;
  if (o.indexAlpha || o.indexBoth) {
    int written = 0;
    WriteAlphabeticIndex(rs, 'I', "Include File", spilled, count, file, written);
    rs.counters.includeCount = written;
  }
}

}  // namespace

void RecordProcedure(RunState& rs) {
  rs.block.procHeaderPending = false;
  rs.names.procHeaderWord = "";
  PollAbortKey(rs);

  const Line line = DefinitionText(rs.source, *rs.dialect);
  ShortString<64> name = DefinedName(line);
  char kind = DefinitionKind(rs, line);
  if (kind == 0) return;
  rs.names.procHeaderWord = kind == 'P' ? "Procedure " : "Function ";
  uint8_t first = UpcaseChecked(rs, name.view().substr(0, 1)).at(1);
  if (first < 'A' || first > 'Z') {
    // The name follows on the next line, which is read with the keyword put in front.
    rs.block.procHeaderPending = true;
    return;
  }

  name.pos(1) = char(first);
  std::string padded = PadRight(name, 33);
  ProcEntry& entry = rs.index.procTable[size_t(EntryFor(rs, padded))];
  entry.kind = std::string_view(&kind, 1);
  entry.beginLine = LineField(rs.counters.lineNumber);
  // A name defined again starts with no end line: a spill before its end must not move it with
  // the end of the earlier definition.
  entry.endLine = LineNumberText{};
  entry.name = std::string_view(padded).substr(0, kDosEntryName);
  entry.fileName = DefinitionFile(rs);
  if (rs.map.on) MapDefinitionBegins(rs.map, padded, kind, rs.counters.lineNumber);

  rs.names.procHeaderWord = "";
  rs.block.procHeaderPending = false;
  if (rs.counters.procTableCount >= TableCapacity(rs.index.procTable))
    SpillProcedures(rs, rs.counters.procTableCount);
}

void RecordDefinitionInMap(RunState& rs) {
  const Line line = DefinitionText(rs.source, *rs.dialect);
  ShortString<64> name = DefinedName(line);
  char kind = DefinitionKind(rs, line);
  uint8_t first = UpcaseChecked(rs, name.view().substr(0, 1)).at(1);
  if (kind == 0 || first < 'A' || first > 'Z') return;  // a name on the next line is not seen
  name.pos(1) = char(first);
  MapDefinitionBegins(rs.map, PadRight(name, 33), kind, rs.counters.lineNumber);
}

void RecordProcedureEnd(RunState& rs) {
  if (rs.map.on)
    MapDefinitionEnds(rs.map, rs.names.currentProcName.view(), rs.counters.lineNumber - 2);
  EntryTable& table = rs.index.procTable;
  int i = table.FindName(ComparableName(rs, rs.names.currentProcName), rs.counters.procTableCount);
  if (i != 0) table[size_t(i)].endLine = LineField(rs.counters.lineNumber - 2);
}

void WriteIndexes(RunState& rs) {
  WriteProcedureIndexes(rs);
  if (rs.counters.includeCount > 0) WriteIncludeIndexes(rs);
}

Line DefinitionText(const SourceState& source, const Dialect& dialect) {
  const Line& line = source.lineText;
  if (!dialect.namedAfterKeyword) return line;
  size_t from = size_t(std::clamp(source.wordStart - 1, 0, line.length()));
  Line text(line.view().substr(from));
  for (int p = 1; p <= text.length(); ++p)
    if (text.at(p) == '(') text.pos(p) = ' ';
  return text;
}
