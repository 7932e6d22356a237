// Erasing the overflow files of a run.
#include "common/overflow_files.h"

#include "common/run_services.h"
#include "platform/dos_file.h"
#include "platform/io_error.h"
#include "run/run_state.h"

namespace {

// A file that cannot be opened for writing counts as absent here, so it is left on disk without an
// error.
void EraseIfThere(RunState& rs, const FileName& name) {
  if (FileExists(rs, name)) EraseFile(name);
}

}  // namespace

void EraseOverflowFiles(RunState& rs) {
  for (const FileName* name :
       {&rs.names.varOverflowName, &rs.names.procOverflowName, &rs.names.incOverflowName})
    EraseIfThere(rs, *name);
}

void EraseOverflowFilesAfterError(RunState& rs) {
  for (const FileName* name :
       {&rs.names.varOverflowName, &rs.names.procOverflowName, &rs.names.incOverflowName}) {
    // The try sits inside the loop, so a run-time error on one name still lets the next be tried.
    try {
      EraseIfThere(rs, *name);
    } catch (const RuntimeError&) {
    }
  }
}
