// Printer definitions: the printer menu and the definition files of byte codes.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;
struct PrinterProfile;

// The printer menu: a built-in definition file or one named by the user fills rs.printer and
// sets options.printerSet.
void ChoosePrinter(RunState& rs);
// Reads the seven code lines and the printer's name of the definition file `name` into
// rs.printer; a missing file is reported on the screen.
void ReadPrinterDefinition(RunState& rs, std::string_view name);
// Empties the seven code strings (the printer's name is kept): what choosing a printer file
// does first, and all that "no file" leaves.
void EmptyCodeStrings(PrinterProfile& p);
// The bytes of a comma-separated list of decimal (or $hex) codes; a bad field gives 0.
ShortString<255> ParseCodeList(std::string_view line);
