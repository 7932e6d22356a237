// The names of the variable table in byte order, and their references grouped by name: what a
// spill and the report go through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "state/xref_state.h"

// The occupied slots, in ascending byte order of their names.
std::vector<int> SlotsInNameOrder(const XrefState& x);

// The table's references grouped by name: the occupied slots in ascending byte order of their
// names and, for the k-th of them, its places first[k] to first[k + 1] (exclusive), its
// references in the order they were made. The references of names `from` to `to` (exclusive)
// are held at a time, about perPass of them, so that grouping a full memory area needs little
// memory beside it.
struct ReferencesByName {
  std::vector<int> slots;
  std::vector<size_t> first;
  size_t perPass = 0;
  size_t from = 0, to = 0;
  std::vector<uint32_t> lines;              // places first[from] on, coded as in the log
  std::unordered_map<size_t, double> wide;  // the lines coded kWideLine, by place
};
// The line number at place i of a name held (negative: made outside every block).
inline double ReferenceLine(const ReferencesByName& r, size_t i) {
  const uint32_t code = r.lines[i - r.first[r.from]];
  if (code == kWideLine) return r.wide.at(i);
  const double line = double(code >> 1);
  return code & 1 ? 0 - line : line;
}

// The table's names in byte order, none of their references held yet.
constexpr size_t kReferencesPerPass = size_t(2) << 20;  // 8 MiB of them
ReferencesByName GroupReferences(const XrefState& x, size_t perPass = kReferencesPerPass);
// Holds the references of the k-th name, with those of the names after it that fit in the
// pass: a counting sort of the log.
void HoldReferences(const XrefState& x, ReferencesByName& r, size_t k);
