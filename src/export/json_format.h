// The JSON output (--format=json): one JSON document, UTF-8, written from the record of the run
// and the call analysis when the run's output is closed. What the passes write meanwhile (the
// listing and the reports) is not kept.
//
// The shape, with names kept stable for editor plug-ins and scripts:
//   {"format": "quillon", "version": 1, "main": NAME,
//    "files":       [{"name", "path", "first_line", "last_line", "source_lines"}],
//    "definitions": [{"name", "kind": "procedure"|"function", "file", "line", "begin", "end"}],
//    "calls":       [{"caller", "caller_kind": "file"|"procedure"|"function", "target",
//                     "target_kind": "file"|"procedure"|"function"|"missing", "file", "line",
//                     "listing_line"}],
//    "names":       [{"name", "refs": [{"listing_line", "outside_blocks"}]}],
//    "call_tree":   [{"depth", "target", "target_kind", "listing_line", "mark"}],
//    "checks":      {"missing", "never_called", "defined_more_than_once", "used_once"},
//    "totals":      {"include_files", "procedures", ..., "lines_processed", ...}}
// Listing lines are the listing's numbers; `line` is the line within the source file; `end` is
// null when the index gives none; `path` is relative to the main program's folder, in the file
// system's bytes (valid UTF-8 as it is, any other byte as \u00XX of its value), not decoded from
// the code page.
#pragma once

#include <memory>
#include <string>

#include "output/code_page.h"
#include "platform/dos_file.h"

struct RunMap;

// The format for the run's output; `map` is read when the output closes, and the document is
// written only for a finished run (one whose totals were written).
// `programFolder` is where the programs are (empty: the current folder).
std::unique_ptr<TextFormat> MakeJsonFormat(const RunMap& map, const std::string& programFolder,
                                           const CodePage& programText);

// Gives the open output that format; the text the run writes to it is dropped as it comes.
void UseJsonFormat(TextWriter& out, const RunMap& map, const std::string& programFolder,
                   const CodePage& programText);

// The document for a filled record, as one text.
std::string JsonDocument(const RunMap& map, const std::string& programFolder,
                         const CodePage& programText);
