// The options menu (not built yet: returns with the defaults).
#include "screen/options_menu.h"

#include "run/run_state.h"

void RunOptionsMenu(RunState&) {}
void ShowOptionsMenu(RunState&) {}
void ShowOptionsHelp(RunState&) {}
bool ChooseFormatChar(RunState& rs) { return rs.options.formattingOn; }
void AskOverflowPaths(RunState&, bool&) {}
