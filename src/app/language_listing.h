// The listing of the language reading: every file of the application listed from its facts as
// the file is read, through the listing writer, so the dos bytes, the text format and any sink
// take it as they take the dos reading's listing.
//
// The listing shows what the language reader found: the D column is the block depth of its
// facts, with one level more inside a routine and one more for the arms of a DO CASE (as the
// listing has always counted them); bars join each block's begin and end line; keywords (and
// the dialect's functions and dotted operators) are capitalised and emphasised from the
// reader's keyword spans only, never inside a literal or a comment; names get their initials
// capitalised from the name spans. "End of Procedure name" comes before the next routine, or
// after an explicit ENDPROC / ENDFUNC, or at the file's end; each called file is framed by its
// beginning and end lines, and the main program ends with its end line, all numbered as the
// dos listing numbers them. A program without the dos reading's quirks is listed byte for byte
// as the dos reading lists it.
#pragma once

#include "app/application_reading.h"
#include "app/source_text.h"

struct RunState;

// Reads the application `request` names from `source` and lists it in the order of its files:
// the mains, the files they reach, then the files no main reaches (only the first main without
// the E option). The record's files and line runs follow the listing, and the variable table
// takes each file's variables on their listing lines once the file is listed; then the file's
// lines and spans are dropped (the first file keeps its lines before its first routine).
Application ListLanguageApplication(RunState& rs, AppRequest request, SourceText& source);
