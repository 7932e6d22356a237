// The keyword table (not built yet).
#include "source/keyword_table.h"

#include "run/run_state.h"

std::string_view KeywordAt(int) { return "\xff"; }
void LookupKeyword(RunState& rs, const Word&) { rs.source.keywordIndex = 477; }
