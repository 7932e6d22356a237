// Small screen and keyboard services used everywhere, the abort key, and the two fixed screens
// that open a run: the banner and the processing screen.
#pragma once

#include <string_view>

#include "platform/short_string.h"
#include "run/run_state.h"

void CenterText(RunState& rs, int row, std::string_view text);
// Reads the waiting key; a lone ESC writes a form feed to the output, closes it and ends the run.
void CheckAbortKey(RunState& rs);
// If a key is waiting, CheckAbortKey; returns abortRequested. Inline: it is asked for every
// character scanned.
inline bool PollAbortKey(RunState& rs) {
  if (KeyPressed(rs.machine)) CheckAbortKey(rs);
  return rs.flags.abortRequested;
}
void ShowBanner(RunState& rs);
void ShowProcessingScreen(RunState& rs);
void Beep(RunState& rs);
bool FileExists(RunState& rs, std::string_view name);
Line UpcaseChecked(RunState& rs, std::string_view text);
// Reads keys without echo, upper-cased, until one of `choices`. ESC gives up the run: it
// returns 0 with abortRequested set (at the end of the key input every wait ends this way).
uint8_t ReadChoice(RunState& rs, std::string_view choices);
