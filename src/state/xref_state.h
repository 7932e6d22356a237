// The variable table, its place in dynamic memory, and the state of the variables overflow
// file and of the cross-reference report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos_file.h"
#include "platform/short_string.h"
#include "state/overflow_record.h"

constexpr int kVariableSlots = 1999;  // the table's size until it has to grow
constexpr int kNoSlot = -1;           // ends the chain of used slots
constexpr int kRefsPerBlock = 5;

// The memory area is charged as if each name kept its references in blocks of five line
// numbers and a link (48 bytes, the sixth and eleventh reference each charge another), and its
// names in pools of 256 bytes; where the charges run short decides when the table spills. The
// bytes themselves are laid out more tightly within what was charged: one log of every
// reference in the order made, growing up from the table's mark, and the pools, growing down
// from the top of the area. A reference costs 8 bytes of log against at least 9.6 charged.
constexpr size_t kBlockBytes = 48;

// One reference of the log: the name's entry (its place in the order names arrived) and its
// line, coded as twice the line number plus 1 when it was made outside every block. A line
// number too large for the code is kept aside in XrefState::wideLines, in log order.
struct ReferenceLogEntry {
  uint32_t entry;
  uint32_t line;
};
constexpr uint32_t kWideLine = 0xffffffff;

// The fields a probe reads come first: a name of up to 16 bytes is found by them alone.
struct VariableSlot {
  uint64_t head[2] = {};          // the first 16 bytes of the name, zero bytes after its end
  uint32_t check = 0;             // a hash of the name (high 24 bits) and its length
  int entry = -1;                 // the name's entry in the reference log; none: empty
  uint64_t references = 0;        // references recorded in the log
  const uint8_t* name = nullptr;  // length byte of the name inside a name pool
  int nextUsed = kNoSlot;         // the slot occupied before this one
};

// The names stored in the overflow file by their bytes: open addressing over a power-of-two
// table, each cell the name's hash (high half) and its entry of storedNames plus one (low half);
// 0 is an empty cell.
struct StoredNameIndex {
  std::vector<uint64_t> cells;
  size_t used = 0;
};

// A head record of the variables overflow file, as the spills wrote it.
struct StoredName {
  Word name;
  int headRecord = 0;
  bool reported = false;
};

// A stored name as a spill's merge compares it: its first 16 bytes as two numbers that order as
// the bytes do (zero bytes after its end), its length, and its entry of storedNames.
struct StoredKey {
  uint64_t order[2] = {};
  uint32_t length = 0;
  int entry = -1;
};

struct XrefState {
  std::vector<VariableSlot> slots = std::vector<VariableSlot>(kVariableSlots);
  int firstUsedSlot = kNoSlot;  // the slot occupied last
  int usedSlots = 0;
  uint8_t* currentPool = nullptr;  // length byte of the pool that takes the next new name
  size_t heapMark = 0;
  size_t poolsTaken = 0;             // pools below the top of the memory area
  ReferenceLogEntry* log = nullptr;  // at heapMark, rounded up to 8
  size_t logLength = 0;
  std::vector<int> entrySlots;    // the slot of each entry of the log
  std::vector<double> wideLines;  // the line numbers coded kWideLine, in log order
  int longestName = 5;
  int refsPerRow = 15;
  int rowCount = 0;

  // The variables overflow file, and an index of its head records kept beside it.
  bool overflowHasData = false;
  int lastHeadRecord = 0;
  int nextFree = 1;  // the header's record where the next spill writes
  RecordFile overflowFile;
  std::vector<StoredName> storedNames;  // in the order of the head chain
  std::vector<int> lastRecords;         // by entry of storedNames: the last record of its chain
  StoredNameIndex storedByName;         // name -> entry of storedNames
  // Entries 0 to storedInOrder.size() - 1 of storedNames in byte order of their names; the
  // entries after them were stored by spills that looked their names up one by one.
  std::vector<StoredKey> storedInOrder;

  // The merge of the report: stored names in byte order, and how far it has come.
  OverflowRecord header;
  std::vector<int> storedOrder;
  size_t storedCursor = 0;  // next entry of storedOrder to consider
  size_t searchStart = 0;   // first entry of storedNames not yet reported
  int unreported = 0;
};
