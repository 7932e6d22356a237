// The record of the procedure and include tables and of their overflow files. It is internal to
// a run (the overflow files are the run's own), so its line fields hold a line number of any
// size whole: 16 digits, the most a line count keeps exactly.
#pragma once

#include "platform/short_string.h"

// A listing line number right-aligned in at least 5 characters.
using LineNumberText = ShortString<16>;

// The dos reading keeps a procedure's or called file's name to 32 characters and the file of a
// definition to 12, as the DOS program's record did; the language reading's indexes keep a
// path in the application whole (up to 255 characters).
constexpr int kDosEntryName = 32;
constexpr int kDosEntryFile = 12;

struct ProcEntry {
  ShortString<2> kind;        // "P", "F", "I", or doneKind
  LineNumberText beginLine;   // right-aligned listing line number
  LineNumberText endLine;     // same form; empty until known
  ShortString<255> name;      // procedure name padded to 32, or the called file's name
  ShortString<255> fileName;  // file of the definition, padded to 12; empty for called files
};
static_assert(sizeof(ProcEntry) == 549, "ProcEntry is a 549-byte record");

// The kind of an entry already moved to an overflow file or written by the alphabetic index.
constexpr char kDoneKind = '\0';
