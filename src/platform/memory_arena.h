// The dynamic memory area: blocks are taken from one arena, its free bytes are counted, and it
// is reset to a mark in one step. Its size comes from QUILLON_MEMORY (bytes; default 64 MiB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr size_t kDefaultArenaBytes = size_t(64) << 20;

struct MemoryArena {
  std::unique_ptr<uint8_t[]> base;
  size_t size = 0;
  size_t used = 0;
};

// Sets the size from QUILLON_MEMORY (or the default) and drops everything taken.
void ArenaConfigure(MemoryArena& a);
void ArenaConfigure(MemoryArena& a, size_t bytes);
// Takes a block of n bytes (aligned to 8); nullptr when fewer than n bytes are free.
void* ArenaTake(MemoryArena& a, size_t n);
// Counts n bytes (aligned to 8) as taken, as ArenaTake does, without handing them out: for a
// user that lays out its own bytes within what it has been charged. False when fewer are free.
bool ArenaCharge(MemoryArena& a, size_t n);
// The first byte of the area (set up by the first take or charge).
inline uint8_t* ArenaBase(MemoryArena& a) {
  return a.base.get();
}
size_t ArenaFreeBytes(const MemoryArena& a);
size_t ArenaMark(const MemoryArena& a);
void ArenaRelease(MemoryArena& a, size_t mark);
