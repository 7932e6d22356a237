// The numeric index (not built yet).
#include "index/numeric_index.h"

#include "run/run_state.h"

void WriteNumericIndex(RunState&, char, int, int, std::string_view) {}
