// The procedure and include tables and the state of the index reports.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "index/proc_entry.h"
#include "platform/dos_file.h"

constexpr int kProcTableLimit = 200;
constexpr int kIncludeTableLimit = 100;

struct IndexState {
  // Entry 0 is a work record. The tables hold entries 1..limit, and grow in memory when a
  // spill frees no entry.
  std::vector<ProcEntry> procTable = std::vector<ProcEntry>(kProcTableLimit + 1);
  std::vector<ProcEntry> includeTable = std::vector<ProcEntry>(kIncludeTableLimit + 1);
  bool subNotePending = false;
  // A procedure or include spill has run (the first one sounds the tone, later ones not).
  bool entrySpillSeen = false;
  // The names (trimmed, upper case) moved to the procedures and the include-files overflow
  // files during the passes, so that looking a called name up there reads no file.
  std::unordered_set<std::string> procOverflowNames;
  std::unordered_set<std::string> includeOverflowNames;
  // The run's own procedures and include-files overflow files, open from their first spill to
  // the end of the run.
  RecordFile procOverflowFile;
  RecordFile includeOverflowFile;
};
