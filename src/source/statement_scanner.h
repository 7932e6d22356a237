// The statement scanner: walks one input character by character, skipping comments and string
// literals, and hands every collected word to keyword actions.
#pragma once

struct RunState;

void ScanStatements(RunState& rs);
void ScanWord(RunState& rs);
