// Reading one slot of the variable table: its name and what its references are charged.
#pragma once

#include <string_view>

#include "state/xref_state.h"

// The name of an occupied slot.
inline std::string_view SlotName(const VariableSlot& s) {
  return std::string_view(reinterpret_cast<const char*>(s.name + 1), s.name[0]);
}
// The length of that name, known without reading it.
inline size_t SlotNameLength(const VariableSlot& s) {
  return s.check & 0xff;
}
// The blocks of five references a slot is charged for, one record each when it is spilled.
inline long BlockCount(const VariableSlot& s) {
  return long((s.references + kRefsPerBlock - 1) / kRefsPerBlock);
}
