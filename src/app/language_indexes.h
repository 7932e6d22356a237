// The indexes of the language run: the procedure and function index and the called-file index,
// and the totals' counts of them, from the application reading's facts.
//
// The report's index writers (WriteIndexes) read the procedure and include tables; in the
// language reading the scan of the listing puts no definition there, and what it recorded of
// the called files (which drives the listing of those files) is replaced. Each definition of
// every file is one row (a name defined twice is two rows), named as the record of the run names
// it (DefinitionName: a method as cls:name or cls.name), at the listing lines that show its
// begin and end lines; each file of the application after the main program is a called file,
// from its beginning line to its end line in the listing. A file or line the listing does not
// show gives line 0.
#pragma once

#include <vector>

#include "app/application_reading.h"
#include "index/proc_entry.h"
#include "map/run_map.h"

struct RunState;

struct LanguageIndexRows {
  std::vector<ProcEntry> definitions;  // in file order, each file's in line order
  std::vector<ProcEntry> calledFiles;  // in the application's order
  int longestName = 0;                 // the longest name of either, in bytes
};

// The rows, the listing lines looked up in `map`'s files and line runs (as the listing left
// them, before RecordApplication rearranges the files).
LanguageIndexRows LanguageIndexRowsOf(const Application& app, const RunMap& map);

// Puts the rows into rs.index's tables and sets the counts the index writers and the totals
// read (procTableCount, includeCount, procedureCount: every definition). Called once the
// listing is written, before the reports.
void FillLanguageIndexes(const Application& app, RunState& rs);
