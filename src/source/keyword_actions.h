// Keyword actions and block tracking: decides keyword or name for every word, keeps the
// statement, DO CASE, TEXT and procedure state, and opens and closes block levels.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;
struct StatementState;

// Acts on a collected word whose lookup gave `k`: a keyword's action and its emphasis, or a
// name's reference; changes the statement, block and names state. `k` is 0 for a word that is
// no keyword, else the word's own table position, except inside TEXT, where it is where the
// binary search came to rest.
void ActOnWord(RunState& rs, const Word& word, int k);
// A word that is a name whatever it is, as the name of FoxPro's "m.name".
void ActOnMemoryName(RunState& rs, const Word& name);
// Marks the keywords that open a block and those that close one (the statement's blockFlags).
void InitBlockFlags(StatementState& st);
// Takes the name a PROCEDURE or FUNCTION line defines (its second word) as
// names.nextProcName, and as currentProcName too when none is current.
void NoteProcedureName(RunState& rs);
// Capitalises the name just scanned in source.pendingLine: its first letter and every letter
// after a non-letter; the other letters keep their case.
void CapitalizeName(RunState& rs, const Word& name);
// Capitalises text[begin] to text[end - 1] where the byte is a to z and the byte before it is no
// letter; `size` bytes of `text` may be read and written. Positions are counted from 0 and
// begin is at least 1, so every byte has one before it.
void CapitalizeInitials(char* text, int size, int begin, int end);
