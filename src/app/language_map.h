// The record of the run (RunMap) from the application reading: every definition, call, name and
// reference of the language reading with its place (file as on disk, line, column, length), and
// beside it the listing line that shows that source line.
//
// How the language run is put together, for now: the listing and the index pages of the report
// are still written by the dos reading's passes, which also number the listing lines (their
// line runs in the record). The cross reference of the report is the language reading's: its
// references go into the variable table on their listing lines once the files are listed (the
// scan puts none there), and so are the index tables and their totals (FillLanguageIndexes).
// RecordApplication then replaces what the record says about definitions, calls, names and
// references by the language reading's facts, keeping the dos passes' files and line runs and
// the index rows and totals as written, so that every output written from the record
// (JSON, tags, the call tree and the checks, in every format) shows the language reading, each
// fact pointing at its listing line. A file only the language reading reaches is added to the
// files with no listing lines (listing line 0). The HTML pages keep the dos reading.
#pragma once

#include <string>

#include "app/application_reading.h"
#include "map/run_map.h"

// Puts the application's facts into `map`, whose files and line runs the dos passes filled for
// the main program in `programFolder` (or none: every file then has listing line 0). A record
// with allRefs off keeps each name's first reference only, with its count, as the checks and
// the language server need: it does not grow with the references.
void RecordApplication(const Application& app, const std::string& programFolder, RunMap& map);

// The name the record and the indexes give definition `definition` of `file`: as written, its
// first letter a capital, a method's with its class before it (cls:name, FoxPro cls.name).
std::string DefinitionName(const AppFile& file, size_t definition);
