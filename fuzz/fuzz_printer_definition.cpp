// Fuzz target: arbitrary bytes as a printer definition file and as one code list.
#include <cstdint>
#include <string>

#include "fuzz_folder.h"
#include "screen/printer_definitions.h"
#include "state/run_state.h"
#include "support/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ParseCodeList(bytes.substr(0, 255));
  WriteFileBytes("FUZZ.DEF", bytes);
  auto rs = NewRunState();
  ReadPrinterDefinition(*rs, "FUZZ.DEF");
  return 0;
}
