// Called program and procedure files: recorded after DO and SET PROCEDURE TO, then listed one
// after another after the main file.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// Keeps the name a PROCEDURE or FUNCTION line defines, so that a DO of it is no missing
// program (batch runs only; the indexes have their own record).
void NoteDefinition(RunState& rs);
void RecordCalledFile(RunState& rs, const Word& name);
bool IsNewCalledName(RunState& rs, std::string_view name);
void ExpandIncludes(RunState& rs);
