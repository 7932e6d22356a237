// Screen helpers and the abort key (not built yet).
#include "screen/screen_helpers.h"

#include "run/run_state.h"

void CenterText(RunState&, int, std::string_view) {}
void CheckAbortKey(RunState&) {}
bool PollAbortKey(RunState& rs) { return rs.flags.abortRequested; }
void ShowBanner(RunState&) {}
void ShowProcessingScreen(RunState&) {}
void Beep(RunState&) {}
bool FileExists(RunState&, std::string_view name) { return FileCanBeOpened(name); }
Line UpcaseChecked(RunState&, std::string_view text) {
  Line out(text);
  for (int p = 1; p <= out.length(); ++p)
    if (out.pos(p) >= 'a' && out.pos(p) <= 'z') out.pos(p) = char(out.pos(p) - 32);
  return out;
}
