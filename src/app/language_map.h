// The record of the run (RunMap) from the application reading: every definition, call, name and
// reference of the language reading with its place (file as on disk, line, column, length), and
// beside it the listing line that shows that source line.
//
// How the language run is put together: the listing is written from the application's facts
// (app/language_listing.h), which fills the record's files and line runs and the variable
// table as it goes, and the index tables are filled from the facts after it
// (app/language_indexes.h). RecordApplication then puts the facts' definitions, calls, names and
// references into the record, each pointing at its listing line, so that every output written
// from the record (JSON, tags, the call tree and the checks, in every format) shows the language
// reading. A file the listing does not show (--no-expand) is added with listing line 0. The
// HTML pages keep the dos reading.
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
