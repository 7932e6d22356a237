// Called program and procedure files: recorded after DO and SET PROCEDURE TO, then listed one
// after another after the main file.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// Keeps the name a PROCEDURE or FUNCTION line defines, so that a DO of it is no missing
// program (batch runs only; the indexes have their own record).
void NoteDefinition(RunState& rs);
// After DO or SET PROCEDURE TO: enters `name` (with the program extension when it has none)
// into index.includeTable when such a file exists and it is not known yet. A call of a file
// that may not be there (a Clipper function call, an #include of the compiler's own files)
// takes noteMissing false.
void RecordCalledFile(RunState& rs, const Word& name, bool noteMissing = true);
// After an #include line: the file it names, whose name starts at `column` of the line, is
// recorded as RecordCalledFile records it when it is found inside the application's folders
// (platform/program_names.h); else the line is noted for a warning and its file is missing.
void RecordIncludedFile(RunState& rs, std::string_view name, int column);
// True when `name` is in neither the include nor the procedure table, nor moved out of them.
bool IsNewCalledName(RunState& rs, std::string_view name);
// The path to read the called file `name` from: a program inside the application's folders,
// else empty.
std::string CalledFilePath(RunState& rs, std::string_view name);
