// Printer definitions: the printer menu and the definition files of byte codes.
#pragma once

#include <string_view>

#include "platform/short_string.h"
#include "state/printer_profile.h"

struct RunState;

// The printer menu: a built-in definition file or one named by the user fills rs.printer and
// sets options.printerSet.
void ChoosePrinter(RunState& rs);
// Reads the seven code lines and the printer's name of the definition file `name` into
// rs.printer; a missing file is reported on the screen.
void ReadPrinterDefinition(RunState& rs, std::string_view name);
// The bytes of a comma-separated list of decimal (or $hex) codes; a bad field gives 0.
ShortString<255> ParseCodeList(std::string_view line);
