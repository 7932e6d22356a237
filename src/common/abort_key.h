// The abort key. While a run is processing, a lone ESC ends it at once: the output gets a form
// feed and is closed, and RunEnd is thrown. That throw is the only way a pass stops early.
#pragma once

#include <cstdint>

#include "state/run_state.h"

// The byte of the Escape key, at the prompts as in the passes.
inline constexpr uint8_t kEsc = 27;

// Reads the waiting key; a lone ESC writes a form feed to the output, closes it, sets
// flags.abortRequested and throws RunEnd. Any other key is swallowed.
void CheckAbortKey(RunState& rs);
// CheckAbortKey when a key is waiting, else nothing. The passes ask once for each line read,
// each report row and each record spilled, so ESC ends the run at the next of those.
inline void PollAbortKey(RunState& rs) {
  if (KeyPressed(rs.machine)) CheckAbortKey(rs);
}
