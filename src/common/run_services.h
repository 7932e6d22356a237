// Services every pass uses: upper-casing with the abort poll, the file lookup and the tone.
#pragma once

#include <string_view>

#include "platform/short_string.h"
#include "state/run_state.h"

// True when `name` is a real file that can be opened for writing (read-only files count as
// missing). Reads nothing of the run state.
bool FileExists(RunState& rs, std::string_view name);
// Whether a program can be read: a regular file that opens for reading, read-only or not (a
// device, a FIFO, a socket, a folder or a file without any read bit is not found). The run
// never writes a program, so it never asks for more.
bool ProgramExists(RunState& rs, std::string_view name);
// The same for a called file, which is read later in the run: a file found is kept open for it.
bool CalledProgramExists(RunState& rs, std::string_view name);
// Opens a program or a printer definition file to read. A file the run's output writes (the
// file being written, or the old one it will replace) is refused with run-time error 5 before
// anything of it is read.
void OpenInputFile(RunState& rs, TextReader& r, std::string_view name);
// The same refusal for a reader opened before the output was.
void RefuseOutputAsInput(RunState& rs, TextReader& r);
// `text` with a-z in capitals (other bytes as they are); while processing it also polls the
// abort key, so it may end the run.
Line UpcaseChecked(RunState& rs, std::string_view text);
// The three-tone alarm of the first overflow spill and of the end of the run.
void Beep(RunState& rs);
