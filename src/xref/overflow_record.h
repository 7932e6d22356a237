// The 79-byte record of the variables overflow file: a name, seven reserved bytes, five line
// fields of six characters, and two little-endian 16-bit record numbers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/short_string.h"

// A signed 16-bit integer stored least significant byte first.
struct Int16LE {
  uint8_t low = 0;
  uint8_t high = 0;
};

inline int GetInt16(Int16LE v) {
  return int(int16_t(uint16_t(v.low | (v.high << 8))));
}
inline void SetInt16(Int16LE& v, int value) {
  uint16_t bits = uint16_t(value);
  v.low = uint8_t(bits & 0xff);
  v.high = uint8_t(bits >> 8);
}

using RefText = ShortString<6>;

// Record 0 is the header; then head records (a name) and continuation records (name "\0").
struct OverflowRecord {
  ShortString<32> name;     // the name, character 0 in a continuation, the header's text
  ShortString<6> reserved;  // always zero bytes
  RefText lineFields[5];    // "  123*", "  123 ", or "    0" for no reference
  Int16LE moreRefs;  // header: the record where the next spill writes; names: next record of refs
  Int16LE nextName;  // header: the last head record; names: the next head record
};

static_assert(sizeof(OverflowRecord) == 79, "an overflow record is 79 bytes");
static_assert(std::is_trivially_copyable_v<OverflowRecord>);

constexpr int kOverflowRecordBytes = 79;
constexpr int kLastRecordNumber = 32767;  // record numbers are 16-bit fields
inline constexpr char kEmptyLineField[] = "    0";
