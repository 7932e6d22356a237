// The variable table: an open-addressing hash table (1999 slots, grown when its probe sequence
// finds no room) whose names and log of references live in the dynamic memory area.
#pragma once

#include <string_view>
#include <vector>

#include "state/xref_state.h"
#include "xref/variable_slot.h"

struct RunState;

// Sets up the empty table of 1999 slots and its first pool of names in the memory area.
void InitVariableTable(RunState& rs);
// Records a reference to `name` on counters.lineNumber (negative outside every block), when
// the cross reference is on; spills the table when memory runs short. Raises longestName.
void InsertVariable(RunState& rs, std::string_view name);
// The free bytes of the memory area.
double FreeHeapBytes(RunState& rs);

// The home slot of a name in a table of `size` slots.
int HomeSlot(std::string_view name, int size);
// Gives back all names and references at once and empties every slot.
void ResetVariableTable(RunState& rs);
// Moves the whole table, in name order, into the variables overflow file and empties it.
void SpillVariables(RunState& rs);
