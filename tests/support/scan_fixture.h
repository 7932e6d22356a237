// Helpers for scanner tests: a run state ready to scan, one line scanned as the reader would
// prepare it, and a whole source file scanned through the reader.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_state.h"

// A fresh run state with the keyword block flags set.
std::unique_ptr<RunState> NewScanState();

// Prepares `raw` as the reader does (statement flags reset, line classified, trimmed, copied to
// pendingLine; previousDepth taken as the listing writer leaves it, dropOneBar cleared) and
// scans it up to its end, without fetching another line.
void ScanLine(RunState& rs, std::string_view raw);

// The listing text of one scanned line, with keyword capitals switched off: collected names get
// their initials capitalised, everything else stays as written.
std::string Listed(std::string_view raw);

// Writes `lines` (CR LF after each) to MAIN.PRG in the current directory, opens it as the main
// file and scans it to its end through the reader.
void ScanSource(RunState& rs, const std::vector<std::string>& lines);
