// The overflow files: where the variable, procedure and include tables go when memory runs
// short. Their names are fixed; option O only chooses their folders.
#pragma once

#include <string_view>

struct RunState;

inline constexpr std::string_view kVariablesOverflowFile = "VellVars.Add";
inline constexpr std::string_view kProceduresOverflowFile = "VellProc.Add";
inline constexpr std::string_view kIncludesOverflowFile = "VellInc.Add";

// Erases those of the three overflow files of this run (names.varOverflowName,
// procOverflowName, incOverflowName) that exist; a failure raises the run-time error.
void EraseOverflowFiles(RunState& rs);
// The same after a failure has ended the run: every file is tried, errors are ignored.
void EraseOverflowFilesAfterError(RunState& rs);
