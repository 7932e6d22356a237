// Called program and procedure files: a name after DO or SET PROCEDURE TO is recorded once when
// a file of that name exists (the expansion pass lists them afterwards).
#include "source/called_files.h"

#include "common/abort_key.h"
#include "common/run_services.h"
#include "index/entry_fields.h"
#include "index/entry_spill.h"
#include "platform/dos_file.h"
#include "run/run_state.h"
#include "source/line_class.h"

namespace {

// The forms under which a called name may stand in the include table: the name with ".PRG" or
// ".SRC", with the main file's extension, or as it is.
struct CalledForms {
  Line withPrg, withSrc, withExtension, plain;

  bool Match(RunState& rs, const ProcEntry& entry) const {
    return ComparableNameIsOneOf(rs, entry.name, {withPrg, withSrc, withExtension, plain});
  }
};

// The overflow files hold, during the passes, exactly the names their spills moved there.
bool InIncludeOverflow(RunState& rs, const CalledForms& forms) {
  if (rs.counters.includeSpillCount <= 0) return false;
  const auto& moved = rs.index.includeOverflowNames;
  for (const Line* form : {&forms.withPrg, &forms.withSrc, &forms.withExtension, &forms.plain})
    if (moved.count(form->str())) return true;
  return false;
}

bool InProcedureOverflow(RunState& rs, const Line& name) {
  return rs.index.procOverflowNames.count(name.str()) > 0;
}

bool InIncludeTable(RunState& rs, const CalledForms& forms) {
  for (int i = 1; i <= rs.counters.includeCount; ++i)
    if (forms.Match(rs, rs.index.includeTable[size_t(i)])) return true;
  return false;
}

bool InProcedureTable(RunState& rs, const Line& name) {
  for (int i = 1; i <= rs.counters.procTableCount; ++i)
    if (ComparableNameIsOneOf(rs, rs.index.procTable[size_t(i)].name, {name})) return true;
  return false;
}

bool HasExtension(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

void AddCalledFile(RunState& rs, std::string_view file) {
  int& count = rs.counters.includeCount;
  if (count >= TableCapacity(rs.index.includeTable)) SpillIncludes(rs, count);
  ++count;
  MakeRoom(rs.index.includeTable, count, kIncludeTableLimit);
  ProcEntry& entry = rs.index.includeTable[size_t(count)];
  entry = ProcEntry{};
  entry.name = file;
  entry.kind = "I";
}

// Keeps the first call of a name that is no file, unless it is already known as a procedure.
void NoteMissingCall(RunState& rs, const Word& name, const FileName& looked) {
  MissingCalls& missing = rs.missing;
  if (!missing.noted) return;
  std::string key = CallableName(name);
  if (missing.definitions.count(key) || !missing.calledNames.insert(key).second) return;
  const bool called = rs.flags.inIncludeFile;
  MissingCall call;
  call.name = key;
  call.file = looked.str();
  call.calledBy = (called ? rs.names.includeName : rs.names.inputName).str();
  call.line = (called ? rs.files.includeFile : rs.files.sourceFile).linesRead;
  call.unreadable = RegularFileIsThere(ProgramPath(rs, looked));
  missing.calls.push_back(std::move(call));
}

}  // namespace

void NoteDefinition(RunState& rs) {
  if (!rs.missing.noted) return;
  // The keyword, blanks or tabs, then the name.
  const Line text = DefinitionText(rs);
  std::string_view line = text.view();
  size_t p = 0;
  while (p < line.size() && uint8_t(line[p]) <= ' ') ++p;
  while (p < line.size() && uint8_t(line[p]) > ' ') ++p;
  while (p < line.size() && uint8_t(line[p]) <= ' ') ++p;
  rs.missing.definitions.insert(CallableName(line.substr(p)));
}

void RecordCalledFile(RunState& rs, const Word& name, bool noteMissing) {
  PollAbortKey(rs);
  if (!rs.options.expandFiles) return;
  if (name.at(1) == '&') return;  // a macro: its file cannot be known
  if (!IsNewCalledName(rs, name)) return;
  const std::string extension = rs.names.programExtension.str();
  // A program that calls the main program does not list it again.
  if (UpcaseChecked(rs, name.str() + extension) == UpcaseChecked(rs, rs.names.mainFileName)) return;
  FileName file = HasExtension(name) ? FileName(name) : FileName(name.str() + extension);
  if (!ProgramExists(rs, ProgramPath(rs, file))) {
    FileName looked = file;
    file = name;
    if (!ProgramExists(rs, ProgramPath(rs, file))) {
      if (noteMissing) NoteMissingCall(rs, name, looked);
      return;
    }
  }
  AddCalledFile(rs, file);
}

bool IsNewCalledName(RunState& rs, std::string_view name) {
  Line n = UpcaseChecked(rs, name);
  CalledForms forms{UpcaseChecked(rs, n.str() + ".PRG"), UpcaseChecked(rs, n.str() + ".SRC"),
                    UpcaseChecked(rs, n.str() + rs.names.programExtension.str()), n};
  if (InIncludeTable(rs, forms)) return false;
  if (InIncludeOverflow(rs, forms)) return false;
  if (InProcedureTable(rs, n)) return false;
  if (InProcedureOverflow(rs, n)) return false;
  return true;
}
