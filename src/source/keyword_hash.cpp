// Building the perfect hash: hash, bucket and displace. The words fall into buckets by the
// high half of their hash; bucket by bucket, the fullest first, a displacement is searched
// that moves every word of the bucket (slot = low half xor displacement) into a free slot.
#include "source/keyword_hash.h"

#include <algorithm>
#include <stdexcept>

KeywordHash::KeywordHash(std::span<const std::string_view> words, int first)
    : words_(words.begin(), words.end()), first_(first) {
  for (std::string_view w : words) longest_ = std::max(longest_, w.size());
  size_t slots = 1;
  while (slots < 2 * words.size()) slots *= 2;
  size_t buckets = std::max<size_t>(1, slots / 4);
  bucketMask_ = buckets - 1;
  slotMask_ = slots - 1;
  // A seed for which two words of one bucket share their low half, or the words collide
  // whole, cannot be displaced apart; the next seed is tried.
  for (seed_ = 0; seed_ < 1000; ++seed_) {
    headMix_ = seed_ ^ 0x9E3779B97F4A7C15u;
    if (Build(words)) return;
  }
  throw std::logic_error("KeywordHash: no perfect hash for this word table");
}

bool KeywordHash::Build(std::span<const std::string_view> words) {
  displacement_.assign(bucketMask_ + 1, 0);
  slots_.assign(slotMask_ + 1, Slot{});
  std::vector<std::vector<size_t>> members(bucketMask_ + 1);
  for (size_t i = 0; i < words.size(); ++i)
    members[(Hash(KeyOf(words[i])) >> 32) & bucketMask_].push_back(i);
  std::vector<size_t> order(members.size());
  for (size_t b = 0; b < order.size(); ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return members[a].size() > members[b].size(); });
  for (size_t b : order) {
    if (members[b].empty()) break;
    bool placed = false;
    for (uint64_t d = 0; d <= slotMask_ && !placed; ++d) {
      std::vector<uint64_t> taken;
      for (size_t i : members[b]) {
        uint64_t s = (Hash(KeyOf(words[i])) ^ d) & slotMask_;
        if (slots_[s].length != 0 || std::find(taken.begin(), taken.end(), s) != taken.end()) break;
        taken.push_back(s);
      }
      if (taken.size() != members[b].size()) continue;
      for (size_t j = 0; j < taken.size(); ++j) {
        Key key = KeyOf(words[members[b][j]]);
        slots_[taken[j]] = {key.head, key.tail, key.length, first_ + int(members[b][j])};
      }
      displacement_[b] = uint32_t(d);
      placed = true;
    }
    if (!placed) return false;
  }
  return true;
}
