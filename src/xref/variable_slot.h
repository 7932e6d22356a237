// Reading one slot of the variable table: its name and its chain of reference blocks.
#pragma once

#include <string_view>

#include "xref/xref_state.h"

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
// The blocks of a slot's chain, and the references they hold.
int BlockCount(const VariableSlot& s);
int ReferenceCount(const VariableSlot& s);
