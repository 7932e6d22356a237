// The options menu, and the printer set-up codes written when it ends.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// Shows the menu and acts on option keys until X (then FinishOptions) or ESC, which gives up
// the run (flags.abortRequested).
void RunOptionsMenu(RunState& rs);
// Draws the banner, the help lines and the current settings of rs.options.
void ShowOptionsMenu(RunState& rs);
// Writes the help lines of the options into the menu window.
void ShowOptionsHelp(RunState& rs);
// The F prompt: no formatting, "|", the line character or a typed one (options.formatChar);
// returns whether formatting is on.
bool ChooseFormatChar(RunState& rs);
// The O prompt: asks for the folders of the three overflow files (SetOverflowNames).
void AskOverflowPaths(RunState& rs, bool& pathSet);

// What X does when the menu ends: the printer set-up codes at the start of the output (the
// compressed code, or the printer's reset for normal print; then the line spacing for the page
// length), and a page a tenth shorter for a bar character above 126.
void FinishOptions(RunState& rs);
// Writes the compressed code (or the reset) and the line spacing for the page length.
void WritePrinterSetUp(RunState& rs);
// An overflow folder as typed at the O prompt: a path gets a closing separator, one or two
// characters name a drive (B gives B:).
FileName OverflowFolder(std::string_view typed);
// The three overflow files in these folders (each as OverflowFolder gives it; empty for the
// current folder); `pathSet` is set when any folder is given, and never cleared.
void SetOverflowNames(RunState& rs, std::string_view varFolder, std::string_view incFolder,
                      std::string_view procFolder, bool& pathSet);
