// Keyword actions and block tracking: decides keyword or name for every word, keeps the
// statement, DO CASE, TEXT and procedure state, and opens and closes block levels.
#pragma once

#include <string_view>

#include "platform/short_string.h"

struct RunState;

// Acts on a collected word whose lookup gave `k` (0 or a table position): a keyword's action and
// its emphasis, or a name's reference; changes the statement, block and names state.
void ActOnWord(RunState& rs, const Word& word, int k);
void InitBlockFlags(RunState& rs);
void NoteProcedureName(RunState& rs);
void CapitalizeName(RunState& rs, const Word& name);
