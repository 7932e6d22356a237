// Called program and procedure files (not built yet).
#include "source/called_files.h"

#include "run/run_state.h"

void RecordCalledFile(RunState&, const Word&) {}
bool IsNewCalledName(RunState&, std::string_view) {
  return false;
}
void ExpandIncludes(RunState&) {}
