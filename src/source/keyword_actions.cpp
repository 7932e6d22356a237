// Keyword actions and block tracking (not built yet).
#include "source/keyword_actions.h"

#include "run/run_state.h"

void ActOnWord(RunState&, const Word&) {}
void ClassifyLine(RunState&, std::string_view) {}
void InitBlockFlags(RunState&) {}
void NoteProcedureName(RunState&) {}
void CapitalizeName(RunState&, const Word&) {}
