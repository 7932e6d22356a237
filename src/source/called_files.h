// Called program and procedure files: recorded after DO and SET PROCEDURE TO, then listed one
// after another after the main file.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

void RecordCalledFile(RunState& rs, const Word& name);
bool IsNewCalledName(RunState& rs, std::string_view name);
void ExpandIncludes(RunState& rs);
