// The variable table: every variable reference is recorded under its name, with its line
// number, in memory; when memory runs short the table is moved to the overflow file.
#include "xref/variable_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/abort_key.h"
#include "platform/io_error.h"
#include "run/run_state.h"
#include "xref/overflow_store.h"

namespace {

constexpr int kPoolBytes = 256;         // a length byte and up to 255 characters of names
constexpr double kMemoryReserve = 384;  // fewer free bytes than this: spill
constexpr uint8_t kHeaderMarker = 254;  // put before names met on a PROCEDURE line

enum class Probe { Known, Empty, Full };

// Walks the probe sequence home, home+1, home+4, home+9, ... until the name or an empty slot is
// found; it gives up when the step reaches the table size.
Probe FindSlot(RunState& rs, std::string_view name, int& slot) {
  const int size = int(rs.xref.slots.size());
  slot = HomeSlot(name, size);
  int step = 1;
  for (;;) {
    const VariableSlot& s = rs.xref.slots[size_t(slot)];
    if (!s.name) return Probe::Empty;
    if (SlotName(s) == name) return Probe::Known;
    slot += step;
    step += 2;
    if (slot >= size) slot -= size;
    if (step >= size) return Probe::Full;
  }
}

bool IsPrime(int n) {
  if (n < 2) return false;
  for (int d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

int NextPrimeAbove(int n) {
  int p = n + 1;
  while (!IsPrime(p)) ++p;
  return p;
}

// Moves the names into a larger table of prime size, keeping the chain of used slots in its
// order. More than twice the slots in use guarantees that every probe sequence finds room.
void GrowTable(RunState& rs) {
  XrefState& x = rs.xref;
  std::vector<VariableSlot> held;
  for (int s = x.firstUsedSlot; s != kNoSlot; s = x.slots[size_t(s)].nextUsed)
    held.push_back(x.slots[size_t(s)]);
  int size = int(x.slots.size());
  for (;;) {
    size = NextPrimeAbove(2 * size);
    x.slots.assign(size_t(size), VariableSlot{});
    x.firstUsedSlot = kNoSlot;
    bool placed = true;
    for (auto it = held.rbegin(); it != held.rend() && placed; ++it) {
      int slot = 0;
      placed = FindSlot(rs, SlotName(*it), slot) == Probe::Empty;
      VariableSlot& s = x.slots[size_t(slot)];
      s = *it;
      s.nextUsed = x.firstUsedSlot;
      x.firstUsedSlot = slot;
    }
    if (placed) return;
  }
}

// Memory is short when fewer than 384 bytes are free. An empty table has nothing to spill: it
// then takes what memory is left, and a run whose memory cannot hold one name ends.
bool MemoryShort(RunState& rs) {
  return FreeHeapBytes(rs) < kMemoryReserve && rs.xref.usedSlots > 0;
}

void* TakeMemory(RunState& rs, size_t bytes) {
  void* p = ArenaTake(rs.machine.memory, bytes);
  if (!p) RaiseRuntimeError(203, "not enough memory for the variable table", "");
  return p;
}

ReferenceBlock* NewBlock(RunState& rs, double line) {
  auto* b = new (TakeMemory(rs, sizeof(ReferenceBlock))) ReferenceBlock{};
  b->lines[0] = line;
  b->count = 1;
  return b;
}

void NewPool(RunState& rs) {
  rs.xref.currentPool = static_cast<uint8_t*>(TakeMemory(rs, kPoolBytes));
  rs.xref.currentPool[0] = 0;
}

// A reference made outside every block is stored negative.
double SignedLineNumber(const RunState& rs) {
  double line = rs.counters.lineNumber;
  return rs.block.blockDepth > 0 ? line : 0 - line;
}

// Adds a reference to a known name. False when memory had to be spilled first.
bool AddReference(RunState& rs, VariableSlot& s, double line) {
  ReferenceBlock* last = s.lastBlock;
  if (last->count < kRefsPerBlock) {
    last->lines[last->count++] = line;
    return true;
  }
  if (MemoryShort(rs)) {
    SpillVariables(rs);
    return false;
  }
  ReferenceBlock* block = NewBlock(rs, line);
  last->next = block;
  s.lastBlock = block;
  return true;
}

// Puts a new name into an empty slot. False when memory had to be spilled first.
bool AddName(RunState& rs, int slot, std::string_view name, double line) {
  XrefState& x = rs.xref;
  if (MemoryShort(rs)) {
    SpillVariables(rs);
    return false;
  }
  ReferenceBlock* block = NewBlock(rs, line);
  if (x.currentPool[0] + int(name.size()) + 2 > 255) {
    if (MemoryShort(rs)) {
      SpillVariables(rs);
      return false;
    }
    NewPool(rs);
  }
  uint8_t* pool = x.currentPool;
  uint8_t* entry = pool + 1 + pool[0];
  entry[0] = uint8_t(name.size());
  std::memcpy(entry + 1, name.data(), name.size());
  pool[0] = uint8_t(pool[0] + 1 + name.size());

  VariableSlot& s = x.slots[size_t(slot)];
  s.name = entry;
  s.firstBlock = block;
  s.lastBlock = block;
  s.nextUsed = x.firstUsedSlot;
  x.firstUsedSlot = slot;
  ++x.usedSlots;
  return true;
}

}  // namespace

int HomeSlot(std::string_view name, int size) {
  if (size == kVariableSlots) {
    int16_t sum = 0;
    for (unsigned char c : name) sum = int16_t(uint16_t(sum * 10 + c));
    int magnitude = sum < 0 ? -int(sum) : int(sum);
    return magnitude % kVariableSlots;
  }
  // A grown table spreads the names with a wider sum.
  uint32_t sum = 0;
  for (unsigned char c : name) sum = sum * 31 + c;
  return int(sum % uint32_t(size));
}

void InitVariableTable(RunState& rs) {
  XrefState& x = rs.xref;
  x.slots.assign(kVariableSlots, VariableSlot{});
  x.firstUsedSlot = kNoSlot;
  x.usedSlots = 0;
  x.heapMark = ArenaMark(rs.machine.memory);
  NewPool(rs);
}

void ResetVariableTable(RunState& rs) {
  XrefState& x = rs.xref;
  ArenaRelease(rs.machine.memory, x.heapMark);
  x.heapMark = ArenaMark(rs.machine.memory);
  for (int s = x.firstUsedSlot; s != kNoSlot;) {
    VariableSlot& slot = x.slots[size_t(s)];
    s = slot.nextUsed;
    slot = VariableSlot{};
  }
  x.firstUsedSlot = kNoSlot;
  x.usedSlots = 0;
  NewPool(rs);
}

void InsertVariable(RunState& rs, std::string_view given) {
  Word name;
  if (rs.block.procHeaderPending) name.append(char(kHeaderMarker));
  name.append(given);
  XrefState& x = rs.xref;
  if (name.length() > x.longestName) x.longestName = name.length();
  if (!rs.options.crossReferenceOn) return;
  if (!x.currentPool) InitVariableTable(rs);  // a table that was never set up starts now
  ++rs.counters.variableUses;
  const double line = SignedLineNumber(rs);

  // Each pass starts at the home slot; a spill or a larger table starts it over.
  for (;;) {
    int slot = 0;
    Probe found = FindSlot(rs, name.view(), slot);
    if (found == Probe::Full) {
      GrowTable(rs);
      continue;
    }
    bool done = found == Probe::Known ? AddReference(rs, x.slots[size_t(slot)], line)
                                      : AddName(rs, slot, name.view(), line);
    if (done) return;
  }
}

void SpillVariables(RunState& rs) {
  StoreVariables(rs, SlotsInNameOrder(rs));
  ResetVariableTable(rs);
}

double FreeHeapBytes(RunState& rs) {
  return double(ArenaFreeBytes(rs.machine.memory));
}

std::vector<int> SlotsInNameOrder(const RunState& rs) {
  const XrefState& x = rs.xref;
  std::vector<int> order;
  order.reserve(size_t(x.usedSlots));
  for (int s = x.firstUsedSlot; s != kNoSlot; s = x.slots[size_t(s)].nextUsed) order.push_back(s);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return CompareBytes(SlotName(x.slots[size_t(a)]), SlotName(x.slots[size_t(b)])) < 0;
  });
  return order;
}
