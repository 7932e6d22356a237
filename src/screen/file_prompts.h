// The input and output file prompts and the directory view.
#pragma once

#include <string_view>

struct RunState;

// Asks for the input and the output file until both are given (names.inputName, outputName);
// ESC or an empty input name gives up the run (flags.abortRequested).
void AskFileNames(RunState& rs);
// Asks for a mask and lists the matching files in the lower window.
void ShowDirectory(RunState& rs);

// The main program's name as the input prompt takes what was typed: a bare name of 2 to 8
// characters gets ".Prg", the extension is recorded in programExtension, and the first letter
// and the one after the first dot are capitalised. Sets inputName.
void InputNameFromTyped(RunState& rs, std::string_view typed);
// The output's name as the output prompt takes what was typed: nothing typed gives the input
// name with "Fmt" as its extension; capitalised like the input name; a printer name (LPT1,
// LPT2, LPT3, PRN, any case, a colon and what follows dropped) is kept as it is, any other name
// without a dot of 1 to 8 characters gets ".Fmt". Sets outputName and returns true for a
// printer; an empty outputName means the name was refused (LPT without its number).
bool OutputNameFromTyped(RunState& rs, std::string_view typed);
