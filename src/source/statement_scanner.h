// The statement scanner: walks one input character by character, skipping comments and string
// literals, and hands every collected word to keyword actions.
#pragma once

struct RunState;

// Scans the current input (main or called file) to its end, one element after another.
void ScanStatements(RunState& rs);
// Handles what begins at curChar, which is not a blank: a word, a comment, a string literal or
// one other character. On return curChar holds the first character not yet examined.
void ScanElement(RunState& rs);
// Collects the word at curChar (its first 32 characters), looks it up and acts on it.
void ScanWord(RunState& rs);
