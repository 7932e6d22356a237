// Printer definitions (not built yet).
#include "screen/printer_definitions.h"

#include "run/run_state.h"

void ChoosePrinter(RunState&) {}
void ReadPrinterDefinition(RunState&, std::string_view) {}
ShortString<255> ParseCodeList(std::string_view) { return {}; }
