// Printer definitions: the printer menu and the definition files of byte codes.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

void ChoosePrinter(RunState& rs);
void ReadPrinterDefinition(RunState& rs, std::string_view name);
ShortString<255> ParseCodeList(std::string_view line);
