// The record of the variables overflow file: a name, seven reserved bytes, five line fields, and
// two little-endian 32-bit record numbers. The file is the run's own, so the layout is internal:
// a line field holds a line number of any size whole with its marker, and the record numbers
// reach past any file a disk holds.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/short_string.h"

// A signed 32-bit record number stored least significant byte first.
struct RecordNumberLE {
  uint8_t bytes[4] = {};
};

inline int GetRecordNumber(RecordNumberLE v) {
  uint32_t bits = uint32_t(v.bytes[0]) | uint32_t(v.bytes[1]) << 8 | uint32_t(v.bytes[2]) << 16 |
                  uint32_t(v.bytes[3]) << 24;
  return int(int32_t(bits));
}
inline void SetRecordNumber(RecordNumberLE& v, int value) {
  uint32_t bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) v.bytes[i] = uint8_t(bits >> (8 * i));
}

// A line number of up to 16 digits, right-aligned in at least 5, then its marker.
using RefText = ShortString<17>;

// Record 0 is the header; then head records (a name) and continuation records (name "\0").
struct OverflowRecord {
  ShortString<32> name;     // the name, character 0 in a continuation, the header's text
  ShortString<6> reserved;  // always zero bytes
  RefText lineFields[5];    // "  123*", "  123 ", "123456*", or "    0" for no reference
  RecordNumberLE moreRefs;  // header: the record where the next spill writes; names: next record
  RecordNumberLE nextName;  // header: the last head record; names: the next head record
};

static_assert(sizeof(OverflowRecord) == 138, "an overflow record is 138 bytes");
static_assert(std::is_trivially_copyable_v<OverflowRecord>);
static_assert(std::is_standard_layout_v<OverflowRecord>);  // its fields are patched in place

constexpr int kOverflowRecordBytes = int(sizeof(OverflowRecord));
constexpr long kLastRecordNumber = 2147483647;  // record numbers are 32-bit fields
inline constexpr char kEmptyLineField[] = "    0";
