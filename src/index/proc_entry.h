// The record of the procedure and include tables and of their overflow files. It is internal to
// a run (the overflow files are the run's own), so its line fields hold a line number of any
// size whole: 16 digits, the most a line count keeps exactly.
#pragma once

#include "platform/short_string.h"

// A listing line number right-aligned in at least 5 characters.
using LineNumberText = ShortString<16>;

struct ProcEntry {
  ShortString<2> kind;       // "P", "F", "I", or doneKind
  LineNumberText beginLine;  // right-aligned listing line number
  LineNumberText endLine;    // same form; empty until known
  ShortString<32> name;      // procedure name padded to 32, or the called file's name
  ShortString<12> fileName;  // file of the definition, padded to 12; empty for called files
};
static_assert(sizeof(ProcEntry) == 83, "ProcEntry is an 83-byte record");

// The kind of an entry already moved to an overflow file or written by the alphabetic index.
constexpr char kDoneKind = '\0';
