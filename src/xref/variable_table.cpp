// The variable table (not built yet).
#include "xref/variable_table.h"

#include "run/run_state.h"

void InitVariableTable(RunState&) {}
void InsertVariable(RunState&, std::string_view) {}
double FreeHeapBytes(RunState& rs) { return double(ArenaFreeBytes(rs.machine.memory)); }
