// The variable table: an open-addressing hash table of 1999 slots whose names and reference
// blocks live in the dynamic memory area.
#pragma once

#include <string_view>

struct RunState;

void InitVariableTable(RunState& rs);
void InsertVariable(RunState& rs, std::string_view name);
double FreeHeapBytes(RunState& rs);
