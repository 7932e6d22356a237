// Called program and procedure files: recorded after DO and SET PROCEDURE TO, then listed one
// after another after the main file.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// Keeps the name a PROCEDURE or FUNCTION line defines, so that a DO of it is no missing
// program (batch runs only; the indexes have their own record).
void NoteDefinition(RunState& rs);
// A call of a file that may not be there: a Clipper function call or an #include of the
// compiler's own files takes noteMissing false.
void RecordCalledFile(RunState& rs, const Word& name, bool noteMissing = true);
bool IsNewCalledName(RunState& rs, std::string_view name);
void ExpandIncludes(RunState& rs);
