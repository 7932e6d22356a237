// Called program and procedure files: a name after DO or SET PROCEDURE TO is recorded once when
// a file of that name exists (the expansion pass lists them afterwards).
#include "source/called_files.h"

#include "common/abort_key.h"
#include "common/run_services.h"
#include "index/entry_fields.h"
#include "index/entry_spill.h"
#include "index/index_state.h"
#include "index/proc_tables.h"
#include "platform/dos_file.h"
#include "platform/program_names.h"
#include "source/line_class.h"
#include "state/run_state.h"

namespace {

// The forms under which a called name may stand in the include table: the name in capitals
// with ".PRG" or ".SRC", with the main file's extension, or as it is. No form longer than an
// entry's name is in a table.
class CalledForms {
 public:
  CalledForms(std::string_view name, std::string_view extension)
      : fits_(name.size() <= kNameRoom), extension_(extension.substr(0, kExtensionRoom)) {
    if (fits_)
      for (char c : name) upper_[length_++] = char(UpcaseAscii(uint8_t(c)));
  }

  // False when the name is too long to be in any table.
  bool Fit() const { return fits_; }
  std::string_view Plain() const { return {upper_, length_}; }

  // Calls `found` with each form in turn; true as soon as it is.
  template <typename Found>
  bool Any(Found found) {
    return found(Plain()) || found(With(".PRG")) || found(With(".SRC")) || found(With(extension_));
  }

 private:
  static constexpr size_t kNameRoom = kDosEntryName;
  static constexpr size_t kExtensionRoom = 4;

  // The name in capitals with `extension` in capitals after it.
  std::string_view With(std::string_view extension) {
    for (size_t i = 0; i < extension.size(); ++i)
      upper_[length_ + i] = char(UpcaseAscii(uint8_t(extension[i])));
    return {upper_, length_ + extension.size()};
  }

  bool fits_;
  std::string_view extension_;
  char upper_[kNameRoom + kExtensionRoom] = {};
  size_t length_ = 0;
};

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

// A called file's name looked for inside the application's folders only.
NamedFile FindCalledFile(const RunState& rs, const FileName& name) {
  return FindNamedFile(name.view(), rs.names.programFolder);
}

// The file of `name` there, and a program (see CalledProgramExists).
bool CalledProgramThere(RunState& rs, const FileName& name) {
  const NamedFile found = FindCalledFile(rs, name);
  return found.place == NamedFilePlace::inside && CalledProgramExists(rs, found.path);
}

// The program and line being read.
UnreadInclude IncludeSite(const RunState& rs, int column) {
  const bool called = rs.flags.inIncludeFile;
  UnreadInclude site;
  site.program = ProgramPath(rs, (called ? rs.names.includeName : rs.names.inputName).view());
  site.line = (called ? rs.files.includeFile : rs.files.sourceFile).linesRead;
  site.column = column;
  return site;
}

// The name with the program extension, unless it has an extension of its own.
FileName WithProgramExtension(const RunState& rs, const Word& name) {
  return HasExtension(name) ? FileName(name)
                            : FileName(name.str() + rs.names.programExtension.str());
}

}  // namespace

void NoteDefinition(RunState& rs) {
  if (!rs.missing.noted) return;
  // The keyword, blanks or tabs, then the name.
  const Line text = DefinitionText(rs.source, *rs.dialect);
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
  // A name looked for before in this run is no file: nothing more is done for it, unless its
  // missing call is to be noted now and was not at that look.
  auto known = rs.index.namesWithoutFile.find(name.view());
  const bool lookedFor = known != rs.index.namesWithoutFile.end();
  if (lookedFor && (known->second || !noteMissing)) return;
  if (!IsNewCalledName(rs, name)) return;
  if (lookedFor) {
    NoteMissingCall(rs, name, WithProgramExtension(rs, name));
    known->second = true;
    return;
  }
  // A program that calls the main program does not list it again.
  if (UpcaseChecked(rs, name.str() + rs.names.programExtension.str()) ==
      UpcaseChecked(rs, rs.names.mainFileName))
    return;
  const FileName looked = WithProgramExtension(rs, name);
  FileName file = looked;
  if (!CalledProgramThere(rs, file)) {
    file = name;
    if (!CalledProgramThere(rs, file)) {
      if (noteMissing) NoteMissingCall(rs, name, looked);
      rs.index.namesWithoutFile.emplace(name.str(), noteMissing);
      return;
    }
  }
  AddCalledFile(rs, file.view().substr(0, kDosEntryName));
}

void RecordIncludedFile(RunState& rs, std::string_view name, int column) {
  if (!rs.options.expandFiles) return;  // nothing is read: nothing is missing either
  const Word word(name);
  const FileName looked = WithProgramExtension(rs, word);
  NamedFile found = FindCalledFile(rs, looked);
  if (found.place != NamedFilePlace::inside && looked.view() != name)
    found = FindCalledFile(rs, FileName(name));
  if (found.place == NamedFilePlace::inside && CalledProgramExists(rs, found.path))
    return RecordCalledFile(rs, word, false);
  if (rs.map.on && !rs.map.includes.empty()) rs.map.includes.back().missing = true;
  if (!rs.missing.noted) return;
  UnreadInclude site = IncludeSite(rs, column);
  const std::string quoted = "\"" + std::string(name) + "\" ";
  site.outside = found.place == NamedFilePlace::outside;
  if (site.outside)
    site.what = quoted + "is not read: it " + found.why;
  else if (found.place == NamedFilePlace::inside)
    site.what = quoted + "cannot be opened for reading and writing";
  else
    site.what = quoted + "not found";
  rs.missing.includes.push_back(std::move(site));
}

std::string CalledFilePath(RunState& rs, std::string_view name) {
  const NamedFile found = FindCalledFile(rs, FileName(name));
  if (found.place != NamedFilePlace::inside || !CalledProgramExists(rs, found.path)) return {};
  return found.path;
}

bool IsNewCalledName(RunState& rs, std::string_view name) {
  CalledForms forms(name, rs.names.programExtension);
  if (!forms.Fit()) return true;
  IndexState& index = rs.index;
  if (index.procTable.FindName(forms.Plain(), rs.counters.procTableCount) != 0) return false;
  if (forms.Any([&](std::string_view form) {
        return index.includeTable.FindName(form, rs.counters.includeCount) != 0;
      }))
    return false;
  if (rs.counters.includeSpillCount > 0 &&
      forms.Any([&](std::string_view form) { return index.includeOverflowNames.count(form) != 0; }))
    return false;
  if (index.procOverflowNames.count(forms.Plain()) != 0) return false;
  return true;
}
