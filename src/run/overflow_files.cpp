// The end of a run's overflow files.
#include "run/overflow_files.h"

#include "index/index_state.h"
#include "platform/dos_file.h"
#include "platform/io_error.h"
#include "state/run_state.h"

void CloseOverflowFiles(RunState& rs) {
  for (RecordFile* file :
       {&rs.xref.overflowFile, &rs.index.procOverflowFile, &rs.index.includeOverflowFile}) {
    try {
      CloseRecordFile(*file);
    } catch (const RuntimeError&) {
      // The file has no name: nothing of it is left, whatever the close reports.
    }
  }
}
