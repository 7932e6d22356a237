// Fuzz target: arbitrary bytes as a main program, run with the listing, the cross reference and
// both indexes on, in a small memory area so that the variable table spills.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/io_error.h"
#include "run/run_sequence.h"
#include "run/run_state.h"
#include "support/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/quillon-fuzz-XXXXXX";
    std::string path = ::mkdtemp(pattern);
    std::filesystem::current_path(path);
    return path;
  }();
  WriteFileBytes("MAIN.PRG", std::string_view(reinterpret_cast<const char*>(data), size));
  // A called file, so that DO SUB and SET PROCEDURE TO SUB reach the expansion pass.
  WriteFileBytes("SUB.PRG", "PROCEDURE Inner\r\nDO WHILE x\r\n  y = y + 1\r\nENDDO\r\n");
  auto rs = NewRunState();
  ArenaConfigure(rs->machine.memory, 2048);
  try {
    StartRun(*rs);
    rs->names.inputName = "MAIN.PRG";
    rs->names.outputName = "MAIN.FMT";
    OpenRunFiles(*rs);
    ProcessMainProgram(*rs);
  } catch (const RunEnd&) {
  } catch (const RuntimeError&) {
  }
  CloseTextReader(rs->files.sourceFile);
  CloseTextReader(rs->files.includeFile);
  try {
    CloseTextWriter(rs->files.listingFile);
  } catch (const RuntimeError&) {
  }
  return 0;
}
