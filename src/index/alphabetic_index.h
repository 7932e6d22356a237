// The alphabetic index of functions, procedures or called files.
#pragma once

#include <string_view>

struct RecordFile;
struct RunState;

// Writes the entries of kind `wantedKind` ("F", "P" or "I") from the procedure table (the first
// `memCount`) and `overflowFile` (`fileCount` records), sorted by name, under `label`; marks
// them done, counts them in `written`, and moves on pages (page.line, xrefPage).
void WriteAlphabeticIndex(RunState& rs, char wantedKind, std::string_view label, int fileCount,
                          int memCount, RecordFile& overflowFile, int& written);
