// The variable table, its place in dynamic memory, and the state of the variables overflow
// file and of the cross-reference report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kVariableSlots = 1999;  // also the number that stands for no slot

struct ReferenceBlock;

struct VariableSlot {
  const uint8_t* name = nullptr;  // length byte of the name inside a name pool; none: empty
  ReferenceBlock* firstBlock = nullptr;
  ReferenceBlock* lastBlock = nullptr;
  int nextUsed = kVariableSlots;
};

struct XrefState {
  std::vector<VariableSlot> slots = std::vector<VariableSlot>(kVariableSlots);
  int firstUsedSlot = kVariableSlots;
  uint8_t* currentPool = nullptr;  // length byte of the pool that takes the next new name
  size_t heapMark = 0;
  int longestName = 5;
  int refsPerRow = 15;
  int rowCount = 0;
  bool overflowHasData = false;
  int lastHeadRecord = 0;
};
