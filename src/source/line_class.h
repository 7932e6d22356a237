// What kind of line a source line is, decided before it is scanned.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// Classifies a raw line as read, before trimming: sets statement.sayLine (an "@" or "?" in the
// statement's first line), defineLine and lineContinues (";" as the last byte), and closes an
// open menu or popup level (block.blockDepth) on the first line that is no DEFINE line.
void ClassifyLine(RunState& rs, std::string_view line);
// The definition line as RecordProcedure and the procedure's name read it: the line, or in a
// dialect that names after the keyword the line from the keyword on, "(" parting the name.
Line DefinitionText(const RunState& rs);
