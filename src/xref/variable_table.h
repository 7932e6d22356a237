// The variable table: an open-addressing hash table (1999 slots, grown when its probe sequence
// finds no room) whose names and reference blocks live in the dynamic memory area.
#pragma once

#include <string_view>
#include <vector>

#include "xref/xref_state.h"

struct RunState;

void InitVariableTable(RunState& rs);
void InsertVariable(RunState& rs, std::string_view name);
double FreeHeapBytes(RunState& rs);

// The home slot of a name in a table of `size` slots.
int HomeSlot(std::string_view name, int size);
// Gives back all names and blocks at once and empties every slot.
void ResetVariableTable(RunState& rs);

// The name of an occupied slot.
inline std::string_view SlotName(const VariableSlot& s) {
  return std::string_view(reinterpret_cast<const char*>(s.name + 1), s.name[0]);
}
// References held by one block of a slot's chain, and the block after it (none after the last).
inline int BlockEntries(const VariableSlot& s, const ReferenceBlock* b) {
  return b == s.lastBlock ? b->count : kRefsPerBlock;
}
inline const ReferenceBlock* NextBlock(const VariableSlot& s, const ReferenceBlock* b) {
  return b == s.lastBlock ? nullptr : b->next;
}
int BlockCount(const VariableSlot& s);
int ReferenceCount(const VariableSlot& s);
// The occupied slots, in ascending byte order of their names.
std::vector<int> SlotsInNameOrder(const RunState& rs);
