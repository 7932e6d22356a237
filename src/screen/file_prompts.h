// The input and output file prompts and the directory view.
#pragma once

struct RunState;

void AskFileNames(RunState& rs);
void ShowDirectory(RunState& rs);
