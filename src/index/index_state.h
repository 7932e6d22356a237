// The procedure and include tables and the state of the index reports.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "index/entry_table.h"
#include "platform/dos_file.h"

constexpr int kProcTableLimit = 200;
constexpr int kIncludeTableLimit = 100;

// A hash of names that finds a name given as a view, without a string made for it.
struct NameViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameSet = std::unordered_set<std::string, NameViewHash, std::equal_to<>>;

struct IndexState {
  // Entry 0 is a work record. The tables hold entries 1..limit, and grow in memory when a
  // spill frees no entry.
  EntryTable procTable{kProcTableLimit};
  EntryTable includeTable{kIncludeTableLimit};
  bool subNotePending = false;
  // A procedure or include spill has run (the first one sounds the tone, later ones not).
  bool entrySpillSeen = false;
  // The names (trimmed, upper case) moved to the procedures and the include-files overflow
  // files during the passes, so that looking a called name up there reads no file.
  NameSet procOverflowNames;
  NameSet includeOverflowNames;
  // The names after DO (as written) found to be no file, each with whether its missing call
  // has been noted. A run makes no program files, so a name is looked for on disk once in a run.
  std::unordered_map<std::string, bool, NameViewHash, std::equal_to<>> namesWithoutFile;
  // The run's own procedures and include-files overflow files, open from their first spill to
  // the end of the run.
  RecordFile procOverflowFile;
  RecordFile includeOverflowFile;
  // The longest name the language reading put in the tables, which are not among the variables
  // there (0 in the dos reading, whose variable table holds every name the tables hold).
  int longestEntryName = 0;
};
