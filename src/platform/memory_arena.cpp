// The dynamic memory area: one block taken on first use, handed out from the front.
#include "platform/memory_arena.h"

#include <cstdlib>
#include <new>

#include "platform/io_error.h"
#include "platform/settings.h"

// Dropping the block leaves the base null, so the next charge allocates afresh at the new size.
// Pointers taken earlier no longer point at live memory.
void ArenaConfigure(MemoryArena& a, size_t bytes) {
  a.base.reset();
  a.size = bytes;
  a.used = 0;
}

void ArenaConfigure(MemoryArena& a) {
  size_t bytes = kDefaultArenaBytes;
  if (const char* setting = std::getenv("QUILLON_MEMORY")) {
    size_t value = 0;
    if (ParseMemorySetting(setting, value)) bytes = value;  // checked before the run starts
  }
  ArenaConfigure(a, bytes);
}

bool ArenaCharge(MemoryArena& a, size_t n) {
  // Rounds up to a multiple of 8: with 13 bytes used, 20 masked gives 16.
  size_t start = (a.used + 7) & ~size_t(7);
  // The first test guards the subtraction, which would wrap when rounding passes the end, as with
  // size 10 and 9 used.
  if (start > a.size || a.size - start < n) return false;
  if (!a.base) {
    a.base.reset(new (std::nothrow) uint8_t[a.size]);
    if (!a.base)
      RaiseRuntimeError(8,
                        "not enough memory for a memory area of " + std::to_string(a.size) +
                            " bytes (QUILLON_MEMORY)",
                        "");
  }
  a.used = start + n;
  return true;
}

void* ArenaTake(MemoryArena& a, size_t n) {
  // Worked out before the charge, which moves the used count past the block.
  size_t start = (a.used + 7) & ~size_t(7);
  if (!ArenaCharge(a, n)) return nullptr;
  return a.base.get() + start;
}

size_t ArenaFreeBytes(const MemoryArena& a) {
  return a.used < a.size ? a.size - a.used : 0;
}
size_t ArenaMark(const MemoryArena& a) {
  return a.used;
}
void ArenaRelease(MemoryArena& a, size_t mark) {
  if (mark < a.used) a.used = mark;
}
