// Bar columns by nesting level, for any level.
#include "run/run_state.h"

int& BarOffset(RunState& rs, int level) {
  LevelColumns& bars = rs.block.barOffset;
  if (bars.entries.empty()) bars.lowest = level;
  if (level < bars.lowest) {
    // A level below the lowest shifts the stored columns up and zeroes the gap: lowest 2 and level
    // -1 put three zeros in front.
    bars.entries.insert(bars.entries.begin(), size_t(bars.lowest - level), 0);
    bars.lowest = level;
  }
  size_t index = size_t(level - bars.lowest);
  if (index >= bars.entries.size()) bars.entries.resize(index + 1, 0);
  return bars.entries[index];
}

void ClearBarOffsets(RunState& rs) {
  rs.block.barOffset = LevelColumns{};
}
