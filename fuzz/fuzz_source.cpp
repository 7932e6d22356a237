// Fuzz target: arbitrary bytes as a main program, run with options typed into the options menu
// (listing, cross reference and indexes, narrow widths, page length 0, other bars), in a small
// memory area so that the variable table spills, with called files that call themselves.
//
// The first two bytes choose the options; the rest is the program. It is also the called file
// SELF.PRG, so "DO SELF" lists it again as a called file that calls itself. The two option
// bytes together also choose the dialect: dBASE (both zero, among others), FoxPro or Clipper.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_folder.h"
#include "platform/io_error.h"
#include "run/run_sequence.h"
#include "screen/options_menu.h"
#include "source/dialect.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

// The menu keys for the two option bytes; "X" ends the menu.
std::string MenuKeys(uint8_t toggles, uint8_t choices) {
  static const char* const kToggles = "LUCHSRE";  // each flips one option
  static const char* const kWidths[] = {"",      "W1\r",  "W13\r", "W14\r",
                                        "W20\r", "W40\r", "WN",    "W255\r"};
  static const char* const kPageLengths[] = {"", "T0\r", "T5\r", "TN"};
  static const char* const kBars[] = {"", "F0", "F2", "F1"};
  std::string keys;
  for (int bit = 0; bit < 7; ++bit)
    if (toggles & (1 << bit)) keys += kToggles[bit];
  keys += kWidths[choices & 7];
  keys += kPageLengths[(choices >> 3) & 3];
  keys += kBars[(choices >> 5) & 3];
  if (choices & 0x80) keys += "BN";
  return keys + "X";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  uint8_t toggles = size > 0 ? data[0] : 0;
  uint8_t choices = size > 1 ? data[1] : 0;
  size_t skip = size < 2 ? size : 2;
  std::string_view program(reinterpret_cast<const char*>(data) + skip, size - skip);
  WriteFileBytes("MAIN.PRG", program);
  WriteFileBytes("SELF.PRG", program);
  // A procedure file that calls itself, for DO SUB and SET PROCEDURE TO SUB.
  WriteFileBytes("SUB.PRG",
                 "PROCEDURE Inner\r\nDO WHILE x\r\n  y = y + 1\r\n  DO SUB\r\nENDDO\r\n"
                 "SET PROCEDURE TO SUB\r\nRETURN\r\n");

  auto rs = NewRunState();
  const Dialect* const dialects[] = {&DbaseDialect(), &FoxproDialect(), &ClipperDialect()};
  rs->dialect = dialects[(toggles + choices) % 3];
  // The top bit of the first byte picks a memory area that holds a few names only.
  ArenaConfigure(rs->machine.memory, toggles & 0x80 ? 1536 : 4096);
  KeyboardFromScript(rs->machine.keyboard, MenuKeys(toggles, choices));
  try {
    StartRun(*rs);
    rs->names.inputName = "MAIN.PRG";
    rs->names.outputName = "MAIN.FMT";
    OpenRunFiles(*rs);
    RunOptionsMenu(*rs);
    if (!rs->flags.abortRequested) ProcessMainProgram(*rs);
  } catch (const RunEnd&) {
  } catch (const RuntimeError& e) {
    // Only a memory area too small for one name may end a run on good disks.
    if (e.code != 203) std::abort();
  }
  EndRunAfterError(*rs);
  return 0;
}
