// The statement scanner: walks one input character by character, skipping comments and string
// literals, and hands every collected word to keyword actions.
#pragma once

struct RunState;

void ScanStatements(RunState& rs);
// Handles what begins at curChar, which is not a blank: a word, a comment, a string literal or
// one other character. On return curChar holds the first character not yet examined.
void ScanElement(RunState& rs);
void ScanWord(RunState& rs);
