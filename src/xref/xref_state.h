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
#include "xref/overflow_record.h"

constexpr int kVariableSlots = 1999;  // the table's size until it has to grow
constexpr int kNoSlot = -1;           // ends the chain of used slots
constexpr int kRefsPerBlock = 5;

// Five line numbers of one variable; negative -n is line n referenced outside every block.
// The last block of a chain keeps its count; every other block is full and keeps the link.
struct ReferenceBlock {
  double lines[kRefsPerBlock];
  union {
    ReferenceBlock* next;  // blocks before the last
    uint8_t count;         // the last block: entries used, 1 to 5
  };
};

struct VariableSlot {
  const uint8_t* name = nullptr;  // length byte of the name inside a name pool; none: empty
  ReferenceBlock* firstBlock = nullptr;
  ReferenceBlock* lastBlock = nullptr;
  int nextUsed = kNoSlot;  // the slot occupied before this one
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
  int lastRecord = 0;  // the last record of its chain of references
  bool reported = false;
};

struct XrefState {
  std::vector<VariableSlot> slots = std::vector<VariableSlot>(kVariableSlots);
  int firstUsedSlot = kNoSlot;  // the slot occupied last
  int usedSlots = 0;
  uint8_t* currentPool = nullptr;  // length byte of the pool that takes the next new name
  size_t heapMark = 0;
  int longestName = 5;
  int refsPerRow = 15;
  int rowCount = 0;

  // The variables overflow file, and an index of its head records kept beside it.
  bool overflowHasData = false;
  int lastHeadRecord = 0;
  int nextFree = 1;  // the header's record where the next spill writes
  RecordFile overflowFile;
  std::vector<StoredName> storedNames;  // in the order of the head chain
  StoredNameIndex storedByName;         // name -> entry of storedNames

  // The merge of the report: stored names in byte order, and how far it has come.
  OverflowRecord header;
  std::vector<int> storedOrder;
  size_t storedCursor = 0;  // next entry of storedOrder to consider
  size_t searchStart = 0;   // first entry of storedNames not yet reported
  int unreported = 0;
};
