// The 61-byte record of the procedure and include tables and of their overflow files.
#pragma once

#include "platform/short_string.h"

struct ProcEntry {
  ShortString<2> kind;       // "P", "F", "I", or doneKind
  ShortString<5> beginLine;  // right-aligned listing line number
  ShortString<5> endLine;    // same form; empty until known
  ShortString<32> name;      // procedure name padded to 32, or the called file's name
  ShortString<12> fileName;  // file of the definition, padded to 12; empty for called files
};
static_assert(sizeof(ProcEntry) == 61, "ProcEntry is a 61-byte record");

// The kind of an entry already moved to an overflow file or written by the alphabetic index.
constexpr char kDoneKind = '\0';
