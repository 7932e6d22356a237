// The escape sequences that a terminal sends for its special keys (arrows, Home, End, Insert,
// Delete, PgUp, PgDn, F1-F12), decoded into the two-byte extended keys of the DOS keyboard: 0
// followed by the scan code. Bytes may come in reads of any size: a sequence split between two
// reads is still one key. An ESC that nothing follows in time is the ESC key itself.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// DOS scan codes of the extended keys.
namespace scan {
constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
constexpr uint8_t kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83, kShiftTab = 15;
}  // namespace scan

struct KeyDecoder {
  std::string pending;  // the start of an escape sequence, waiting for its next bytes
};

// Adds bytes as they were read; every complete key goes to `keys`.
void DecodeKeyBytes(KeyDecoder& d, std::string_view bytes, std::deque<uint8_t>& keys);
// Nothing more came in time, or the source ended: a pending ESC alone is the ESC key; the
// start of a sequence that never ended is dropped, so that it never counts as ESC.
void FlushKeyBytes(KeyDecoder& d, std::deque<uint8_t>& keys);
inline bool KeyBytesPending(const KeyDecoder& d) {
  return !d.pending.empty();
}
