// What kind of line a source line is, decided before it is scanned.
#pragma once

#include <string_view>

struct RunState;

// Classifies a raw line as read, before trimming: sets statement.sayLine (an "@" or "?" in the
// statement's first line), defineLine and lineContinues (";" as the last byte), and closes an
// open menu or popup level (block.blockDepth) on the first line that is no DEFINE line.
void ClassifyLine(RunState& rs, std::string_view line);
