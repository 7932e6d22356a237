// Services every pass uses: upper-casing with the abort poll, the file lookup and the tone.
#include "common/run_services.h"

#include "common/abort_key.h"
#include "platform/dos_file.h"
#include "platform/io_error.h"

void Beep(RunState& rs) {
  Tone(rs.machine, 860, 75);
  Tone(rs.machine, 630, 75);
  Tone(rs.machine, 855, 50);
}

bool FileExists(RunState&, std::string_view name) {
  return FileCanBeOpened(name);
}

bool ProgramExists(RunState&, std::string_view name) {
  return FileCanBeRead(name);
}

bool CalledProgramExists(RunState&, std::string_view name) {
  return FileCanBeRead(name, true);
}

// Returns with the reader still open when it does not read the listing file; otherwise it closes
// the reader and raises error 5.
void RefuseOutputAsInput(RunState& rs, TextReader& r) {
  if (!ReadsWriterFile(r, rs.files.listingFile)) return;
  TakeBackWrittenBytes(rs.files.listingFile);
  // Copied before the close, so the error's name does not depend on what closing leaves in the
  // reader.
  std::string name = r.name;
  CloseTextReader(r);
  RaiseRuntimeError(5, "the input is the output", name);
}

void OpenInputFile(RunState& rs, TextReader& r, std::string_view name) {
  OpenTextReader(r, name);
  RefuseOutputAsInput(rs, r);
}

Line UpcaseChecked(RunState& rs, std::string_view text) {
  Line upper(text);
  // Positions in a Line count from 1, so the loop includes length() itself.
  for (int p = 1; p <= upper.length(); ++p) upper.pos(p) = char(UpcaseAscii(upper.at(p)));
  // One poll per call, not per character.
  if (rs.flags.processing) PollAbortKey(rs);
  return upper;
}
