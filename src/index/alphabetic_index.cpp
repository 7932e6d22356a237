// The alphabetic index (not built yet).
#include "index/alphabetic_index.h"

#include "run/run_state.h"

void WriteAlphabeticIndex(RunState&, char, std::string_view, int, int, std::string_view,
                          int& written) {
  written = 0;
}
