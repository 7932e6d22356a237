// The abort key: a lone ESC during processing ends the run.
#include "common/abort_key.h"

#include "platform/io_error.h"

void CheckAbortKey(RunState& rs) {
  uint8_t key = ReadKey(rs.machine);
  if (key != kEsc || KeyFollows(rs.machine)) return;
  TextWriter& output = rs.files.listingFile;
  if (WriterIsOpen(output)) {
    TextWritePageBreak(output);
    CloseTextWriter(output);
  }
  rs.flags.abortRequested = true;
  throw RunEnd{0};
}
