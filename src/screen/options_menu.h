// The options menu, and the printer set-up codes written when it ends.
#pragma once

struct RunState;

void RunOptionsMenu(RunState& rs);
void ShowOptionsMenu(RunState& rs);
void ShowOptionsHelp(RunState& rs);
bool ChooseFormatChar(RunState& rs);
void AskOverflowPaths(RunState& rs, bool& pathSet);
