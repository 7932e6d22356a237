// The names of the variable table in byte order, and their references grouped by name.
#include "xref/name_order.h"

#include <algorithm>
#include <bit>

#include "platform/short_string.h"
#include "state/xref_state.h"
#include "xref/variable_slot.h"

namespace {

// The first eight bytes of a name as one number, so that most comparisons of the sort need
// only these: shorter names are filled with zero bytes, and equal numbers compare the names. A
// slot keeps those bytes itself, so its name is not read.
uint64_t OrderKey(const VariableSlot& s) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(s.head[0]);
  return s.head[0];
}

struct KeyedSlot {
  uint64_t key;
  int slot;
};

// A counting sort on each byte of the keys in turn, from the last: stable, so that the keys
// end in ascending order. A byte the same in every key needs no pass.
void SortByKey(std::vector<KeyedSlot>& keyed) {
  if (keyed.size() < 2) return;
  size_t counts[8][256] = {};
  for (const KeyedSlot& k : keyed) {
    const uint64_t key = k.key;
    ++counts[0][key & 0xff];
    ++counts[1][(key >> 8) & 0xff];
    ++counts[2][(key >> 16) & 0xff];
    ++counts[3][(key >> 24) & 0xff];
    ++counts[4][(key >> 32) & 0xff];
    ++counts[5][(key >> 40) & 0xff];
    ++counts[6][(key >> 48) & 0xff];
    ++counts[7][key >> 56];
  }
  std::vector<KeyedSlot> moved(keyed.size());
  for (int b = 0; b < 8; ++b) {
    size_t* count = counts[b];
    if (count[(keyed[0].key >> (8 * b)) & 0xff] == keyed.size()) continue;
    size_t at = 0;
    for (int v = 0; v < 256; ++v) {
      const size_t n = count[v];
      count[v] = at;
      at += n;
    }
    for (const KeyedSlot& k : keyed) moved[count[(k.key >> (8 * b)) & 0xff]++] = k;
    keyed.swap(moved);
  }
}

}  // namespace

std::vector<int> SlotsInNameOrder(const XrefState& x) {
  // The slots by entry, not along the chain of used slots: the loads do not wait on each other.
  std::vector<KeyedSlot> keyed(x.entrySlots.size());
  for (size_t e = 0; e < keyed.size(); ++e) {
    const int s = x.entrySlots[e];
    keyed[e] = KeyedSlot{OrderKey(x.slots[size_t(s)]), s};
  }
  SortByKey(keyed);
  // Names alike in their first eight bytes are ordered by all their bytes.
  for (size_t from = 0; from < keyed.size();) {
    size_t to = from + 1;
    while (to < keyed.size() && keyed[to].key == keyed[from].key) ++to;
    if (to - from > 1)
      std::sort(keyed.begin() + long(from), keyed.begin() + long(to),
                [&](const KeyedSlot& a, const KeyedSlot& b) {
                  return CompareBytes(SlotName(x.slots[size_t(a.slot)]),
                                      SlotName(x.slots[size_t(b.slot)])) < 0;
                });
    from = to;
  }
  std::vector<int> order;
  order.reserve(keyed.size());
  for (const KeyedSlot& k : keyed) order.push_back(k.slot);
  return order;
}

ReferencesByName GroupReferences(const XrefState& x, size_t perPass) {
  ReferencesByName r;
  r.slots = SlotsInNameOrder(x);
  r.perPass = perPass;
  r.first.resize(r.slots.size() + 1);
  size_t at = 0;
  for (size_t k = 0; k < r.slots.size(); ++k) {
    r.first[k] = at;
    at += size_t(x.slots[size_t(r.slots[k])].references);
  }
  r.first.back() = at;
  return r;
}

// Each name of the pass gets a run of places, the runs in name order, and one pass over the
// log puts every reference of those names in the next place of its name's run.
void HoldReferences(const XrefState& x, ReferencesByName& r, size_t k) {
  if (k >= r.from && k < r.to) return;
  size_t to = k + 1;
  while (to < r.slots.size() && r.first[to + 1] - r.first[k] <= r.perPass) ++to;
  r.from = k;
  r.to = to;
  // One place more at the end takes, unread, the references of the names not held.
  const size_t base = r.first[k];
  const size_t sink = r.first[to];
  r.lines.resize(sink - base + 1);
  r.wide.clear();
  std::vector<size_t> next(x.entrySlots.size(), sink);  // by entry
  for (size_t n = k; n < to; ++n) next[size_t(x.slots[size_t(r.slots[n])].entry)] = r.first[n];
  size_t wide = 0;
  for (size_t i = 0; i < x.logLength; ++i) {
    const ReferenceLogEntry e = x.log[i];
    size_t& place = next[e.entry];
    const bool held = place != sink;
    r.lines[place - base] = e.line;
    if (e.line == kWideLine && held) r.wide.emplace(place, x.wideLines[wide]);
    wide += e.line == kWideLine;
    place += held;
  }
}
