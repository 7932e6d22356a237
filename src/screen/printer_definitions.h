// Printer definitions: the printer menu and the definition files of byte codes.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;
struct PrinterProfile;

void ChoosePrinter(RunState& rs);
void ReadPrinterDefinition(RunState& rs, std::string_view name);
// Empties the seven code strings (the printer's name is kept): what choosing a printer file
// does first, and all that "no file" leaves.
void EmptyCodeStrings(PrinterProfile& p);
ShortString<255> ParseCodeList(std::string_view line);
