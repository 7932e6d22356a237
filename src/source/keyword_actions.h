// Keyword actions and block tracking: decides keyword or name for every word, keeps the
// statement, DO CASE, TEXT and procedure state, and opens and closes block levels.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// Acts on a collected word whose lookup gave `k` (0 or a table position): a keyword's action and
// its emphasis, or a name's reference; changes the statement, block and names state.
void ActOnWord(RunState& rs, const Word& word, int k);
// A word that is a name whatever it is, as the name of FoxPro's "m.name".
void ActOnMemoryName(RunState& rs, const Word& name);
// The definition line as RecordProcedure and the procedure's name read it: the line, or in a
// dialect that names after the keyword the line from the keyword on, "(" parting the name.
Line DefinitionText(const RunState& rs);
void InitBlockFlags(RunState& rs);
void NoteProcedureName(RunState& rs);
void CapitalizeName(RunState& rs, const Word& name);
