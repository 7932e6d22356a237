// The variable table: every variable reference is recorded under its name, with its line
// number, in memory; when memory runs short the table is moved to the overflow file.
#include "xref/variable_table.h"

#include <algorithm>
#include <cstring>

#include "common/abort_key.h"
#include "platform/io_error.h"
#include "state/run_state.h"
#include "xref/name_order.h"
#include "xref/overflow_store.h"

namespace {

constexpr int kPoolBytes = 256;                   // a length byte and up to 255 characters of names
constexpr double kMemoryReserve = 384;            // fewer free bytes than this: spill
constexpr uint8_t kHeaderMarker = 254;            // put before names met on a PROCEDURE line
constexpr double kLargestCodedLine = 0x7ffffffe;  // twice it plus one still leaves kWideLine

enum class Probe { Known, Empty, Full };

// A hash of a name, compared before its bytes; a grown table's home slot is taken from it.
uint32_t NameTag(std::string_view name) {
  uint32_t sum = 0;
  for (unsigned char c : name) sum = sum * 31 + c;
  return sum;
}

// A name as the table looks it up: its bytes, its hash, and what a slot keeps of it to compare.
struct NameKey {
  std::string_view name;
  uint32_t tag;
  uint32_t check;
  uint64_t head[2];
};

// `name` holds zero bytes after its end.
NameKey KeyOf(const Word& name) {
  NameKey key;
  key.name = name.view();
  key.tag = NameTag(key.name);
  key.check = key.tag << 8 | uint32_t(key.name.size());
  std::memcpy(key.head, name.chars, sizeof key.head);
  return key;
}

// Walks the probe sequence home, home+1, home+4, home+9, ... until the name or an empty slot is
// found; it gives up when the step reaches the table size.
Probe FindSlot(const XrefState& x, const NameKey& key, int& slot) {
  const int size = int(x.slots.size());
  slot = size == kVariableSlots ? HomeSlot(key.name, size) : int(key.tag % uint32_t(size));
  int step = 1;
  for (;;) {
    const VariableSlot& s = x.slots[size_t(slot)];
    if (s.entry < 0) return Probe::Empty;
    if (s.check == key.check && s.head[0] == key.head[0] && s.head[1] == key.head[1] &&
        (key.name.size() <= sizeof key.head || SlotName(s) == key.name))
      return Probe::Known;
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
      const Word name = SlotName(*it);
      placed = FindSlot(x, KeyOf(name), slot) == Probe::Empty;
      VariableSlot& s = x.slots[size_t(slot)];
      s = *it;
      s.nextUsed = x.firstUsedSlot;
      x.firstUsedSlot = slot;
      x.entrySlots[size_t(s.entry)] = slot;
    }
    if (placed) return;
  }
}

// A table three quarters full grows before it takes a new name: fuller, its probe sequences
// grow long, and a table of many names would be walked over and over.
bool Crowded(const XrefState& x) {
  return 4 * size_t(x.usedSlots + 1) > 3 * x.slots.size();
}

// Memory is short when fewer than 384 bytes are free. An empty table has nothing to spill: it
// then takes what memory is left, and a run whose memory cannot hold one name ends.
bool MemoryShort(RunState& rs) {
  return FreeHeapBytes(rs) < kMemoryReserve && rs.xref.usedSlots > 0;
}

void Charge(RunState& rs, size_t bytes) {
  if (!ArenaCharge(rs.machine.memory, bytes))
    RaiseRuntimeError(203, "not enough memory for the variable table", "");
}

// Pools are laid out down from the top of the memory area; the log starts at the table's mark.
void NewPool(RunState& rs) {
  Charge(rs, kPoolBytes);
  XrefState& x = rs.xref;
  MemoryArena& memory = rs.machine.memory;
  ++x.poolsTaken;
  uint8_t* top = ArenaBase(memory) + (memory.size & ~size_t(7));
  x.currentPool = top - kPoolBytes * x.poolsTaken;
  x.currentPool[0] = 0;
  x.log = reinterpret_cast<ReferenceLogEntry*>(ArenaBase(memory) + ((x.heapMark + 7) & ~size_t(7)));
}

// Adds the reference being made to the log, under the slot's entry.
void LogReference(RunState& rs, const VariableSlot& s) {
  XrefState& x = rs.xref;
  const double line = rs.counters.lineNumber;
  const bool outside = !(rs.block.blockDepth > 0);  // stored negative
  uint32_t code = kWideLine;
  if (line >= 0 && line <= kLargestCodedLine && line == double(uint32_t(line))) {
    code = uint32_t(line) * 2 + (outside ? 1 : 0);
  } else {
    x.wideLines.push_back(outside ? 0 - line : line);
  }
  x.log[x.logLength++] = ReferenceLogEntry{uint32_t(s.entry), code};
}

// Adds a reference to a known name; every fifth one charges a block for the next five. False
// when memory had to be spilled first.
bool AddReference(RunState& rs, VariableSlot& s) {
  if (s.references % kRefsPerBlock == 0) {
    if (MemoryShort(rs)) {
      SpillVariables(rs);
      return false;
    }
    Charge(rs, kBlockBytes);
  }
  LogReference(rs, s);
  ++s.references;
  return true;
}

// Puts a new name into an empty slot. False when memory had to be spilled first.
bool AddName(RunState& rs, int slot, const NameKey& key) {
  const std::string_view name = key.name;
  XrefState& x = rs.xref;
  if (MemoryShort(rs)) {
    SpillVariables(rs);
    return false;
  }
  Charge(rs, kBlockBytes);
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
  s.references = 1;
  s.check = key.check;
  std::memcpy(s.head, key.head, sizeof s.head);
  s.entry = int(x.entrySlots.size());
  x.entrySlots.push_back(slot);
  s.nextUsed = x.firstUsedSlot;
  x.firstUsedSlot = slot;
  ++x.usedSlots;
  LogReference(rs, s);
  return true;
}

// The table's own part of the memory area, emptied.
void EmptyTable(XrefState& x) {
  for (int s : x.entrySlots) x.slots[size_t(s)] = VariableSlot{};
  x.firstUsedSlot = kNoSlot;
  x.usedSlots = 0;
  x.poolsTaken = 0;
  x.logLength = 0;
  x.entrySlots.clear();
  x.wideLines.clear();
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
  return int(NameTag(name) % uint32_t(size));
}

void InitVariableTable(RunState& rs) {
  XrefState& x = rs.xref;
  x.slots.assign(kVariableSlots, VariableSlot{});
  x.entrySlots.clear();
  EmptyTable(x);
  x.heapMark = ArenaMark(rs.machine.memory);
  NewPool(rs);
}

void ResetVariableTable(RunState& rs) {
  XrefState& x = rs.xref;
  ArenaRelease(rs.machine.memory, x.heapMark);
  x.heapMark = ArenaMark(rs.machine.memory);
  EmptyTable(x);
  NewPool(rs);
}

namespace {

// The reference recorded in the table, under the name as given or with the marker before it.
[[gnu::noinline]] void RecordVariable(RunState& rs, std::string_view given, bool marked) {
  Word name;
  if (marked) name.append(char(kHeaderMarker));
  name.append(given);
  XrefState& x = rs.xref;
  if (!x.currentPool) InitVariableTable(rs);  // a table that was never set up starts now
  ++rs.counters.variableUses;
  const NameKey key = KeyOf(name);

  // Each pass starts at the home slot; a spill or a larger table starts it over.
  for (;;) {
    int slot = 0;
    Probe found = FindSlot(x, key, slot);
    if (found == Probe::Full || (found == Probe::Empty && Crowded(x))) {
      GrowTable(rs);
      continue;
    }
    bool done =
        found == Probe::Known ? AddReference(rs, x.slots[size_t(slot)]) : AddName(rs, slot, key);
    if (done) return;
  }
}

}  // namespace

void InsertVariable(RunState& rs, std::string_view given) {
  // The indexes size their name column by the longest name also without the cross reference,
  // so the length is taken first; the name itself is built only for the table.
  const bool marked = rs.block.procHeaderPending;
  constexpr size_t kNameRoom = sizeof(Word::chars);
  const int length = int(std::min(given.size() + (marked ? 1 : 0), kNameRoom));
  XrefState& x = rs.xref;
  if (length > x.longestName) x.longestName = length;
  if (rs.options.crossReferenceOn) RecordVariable(rs, given, marked);
}

void SpillVariables(RunState& rs) {
  ReferencesByName table = GroupReferences(rs.xref);
  StoreVariables(rs, table);
  ResetVariableTable(rs);
}

double FreeHeapBytes(RunState& rs) {
  return double(ArenaFreeBytes(rs.machine.memory));
}
