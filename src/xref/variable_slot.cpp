// Reading one slot of the variable table.
#include "xref/variable_slot.h"

int BlockCount(const VariableSlot& s) {
  int n = 0;
  for (const ReferenceBlock* b = s.firstBlock; b; b = NextBlock(s, b)) ++n;
  return n;
}

int ReferenceCount(const VariableSlot& s) {
  return kRefsPerBlock * (BlockCount(s) - 1) + s.lastBlock->count;
}
