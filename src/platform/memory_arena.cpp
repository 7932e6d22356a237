// The dynamic memory area: one block taken on first use, handed out from the front.
#include "platform/memory_arena.h"

#include <cstdlib>

void ArenaConfigure(MemoryArena& a, size_t bytes) {
  a.base.reset();
  a.size = bytes;
  a.used = 0;
}

void ArenaConfigure(MemoryArena& a) {
  size_t bytes = kDefaultArenaBytes;
  if (const char* setting = std::getenv("QUILLON_MEMORY")) {
    char* end = nullptr;
    unsigned long long value = std::strtoull(setting, &end, 10);
    if (end != setting && *end == '\0' && value > 0) bytes = size_t(value);
  }
  ArenaConfigure(a, bytes);
}

void* ArenaTake(MemoryArena& a, size_t n) {
  size_t start = (a.used + 7) & ~size_t(7);
  if (start > a.size || a.size - start < n) return nullptr;
  if (!a.base) a.base.reset(new uint8_t[a.size]);
  a.used = start + n;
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
