// Helpers for the variable table tests: references fed at a given line and depth, the slot and
// the references recorded for a name, and the records of the variables overflow file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"
#include "xref/name_order.h"
#include "xref/variable_table.h"

// Records `name` as referenced on `line` at block depth `depth`.
inline void Reference(RunState& rs, std::string_view name, double line, int depth = 1) {
  rs.counters.lineNumber = line;
  rs.block.blockDepth = depth;
  InsertVariable(rs, name);
}

// The slot that holds `name`, or -1.
inline int SlotOf(const RunState& rs, std::string_view name) {
  const XrefState& x = rs.xref;
  for (int s = x.firstUsedSlot; s != kNoSlot; s = x.slots[size_t(s)].nextUsed)
    if (SlotName(x.slots[size_t(s)]) == name) return s;
  return -1;
}

// The stored line numbers of `name`, in order (negative: outside every block).
inline std::vector<double> ReferencesOf(const RunState& rs, std::string_view name) {
  std::vector<double> lines;
  ReferencesByName table = GroupReferences(rs.xref);
  for (size_t k = 0; k < table.slots.size(); ++k)
    if (SlotName(rs.xref.slots[size_t(table.slots[k])]) == name) {
      HoldReferences(rs.xref, table, k);
      for (size_t i = table.first[k]; i < table.first[k + 1]; ++i)
        lines.push_back(ReferenceLine(table, i));
    }
  return lines;
}

// One record of an overflow file's bytes, read field by field from the layout: a counted name
// of 32, 7 reserved bytes, five counted line fields of 17, two little-endian 32-bit numbers.
struct RawRecord {
  static constexpr size_t kBytes = 33 + 7 + 5 * 18 + 4 + 4;
  std::string bytes;
  std::string name() const { return bytes.substr(1, uint8_t(bytes[0])); }
  std::string reserved() const { return bytes.substr(33, 7); }
  std::string field(int k) const {  // k = 1 to 5
    size_t at = 40 + 18 * size_t(k - 1);
    return bytes.substr(at + 1, uint8_t(bytes[at]));
  }
  int a() const { return Number(130); }
  int b() const { return Number(134); }
  int Number(size_t at) const {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) bits |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return int(int32_t(bits));
  }
};

inline std::vector<RawRecord> RecordsOf(const std::string& file) {
  std::vector<RawRecord> records;
  for (size_t at = 0; at + RawRecord::kBytes <= file.size(); at += RawRecord::kBytes)
    records.push_back({file.substr(at, RawRecord::kBytes)});
  return records;
}
