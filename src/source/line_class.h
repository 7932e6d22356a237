// What kind of line a source line is, decided before it is scanned.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// The line without its leading and trailing blanks; a line as read is at most 255 bytes, so
// this is what TrimBlanksView gives, found with two plain loops.
inline std::string_view TrimmedLine(std::string_view line) {
  const char* from = line.data();
  const char* to = from + line.size();
  while (to > from && to[-1] == ' ') --to;
  while (from < to && *from == ' ') ++from;
  return std::string_view(from, size_t(to - from));
}

// Classifies a raw line as read, before trimming: sets statement.sayLine (an "@" or "?" in the
// statement's first line), defineLine and lineContinues (";" as the last byte), and closes an
// open menu or popup level (block.blockDepth) on the first line that is no DEFINE line.
void ClassifyLine(RunState& rs, std::string_view line);
// The definition line as RecordProcedure and the procedure's name read it: the line, or in a
// dialect that names after the keyword the line from the keyword on, "(" parting the name.
Line DefinitionText(const RunState& rs);
