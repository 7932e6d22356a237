// Bar columns by nesting level, for any level; the end of the run's overflow files.
#include "run/run_state.h"

#include "platform/io_error.h"

int& BarOffset(RunState& rs, int level) {
  LevelColumns& bars = rs.block.barOffset;
  if (bars.entries.empty()) bars.lowest = level;
  if (level < bars.lowest) {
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

void CloseOverflowFiles(RunState& rs) {
  for (RecordFile* file :
       {&rs.xref.overflowFile, &rs.index.procOverflowFile, &rs.index.includeOverflowFile}) {
    try {
      CloseRecordFile(*file);
    } catch (const RuntimeError&) {
      // The file has no name: nothing of it is left, whatever the close reports.
    }
  }
}
