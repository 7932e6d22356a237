// Reading the variable table: a slot's name, what its references are charged, and the
// references grouped by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xref/xref_state.h"

// The name of an occupied slot.
inline std::string_view SlotName(const VariableSlot& s) {
  return std::string_view(reinterpret_cast<const char*>(s.name + 1), s.name[0]);
}
// The blocks of five references a slot is charged for, one record each when it is spilled.
inline long BlockCount(const VariableSlot& s) {
  return long((s.references + kRefsPerBlock - 1) / kRefsPerBlock);
}

// The table's references grouped by name: the occupied slots in ascending byte order of their
// names and, for the k-th of them, its references from first[k] to first[k + 1] (exclusive)
// in the order they were made.
struct ReferencesByName {
  std::vector<int> slots;
  std::vector<size_t> first;
  std::vector<uint32_t> lines;              // coded as in the log
  std::unordered_map<size_t, double> wide;  // the lines coded kWideLine, by place
};
// The line number of reference i (negative: made outside every block).
inline double ReferenceLine(const ReferencesByName& r, size_t i) {
  const uint32_t code = r.lines[i];
  if (code == kWideLine) return r.wide.at(i);
  const double line = double(code >> 1);
  return code & 1 ? 0 - line : line;
}
