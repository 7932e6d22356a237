// The xBase dialects a run can read: dBASE III/IV as the default, FoxPro and Clipper as
// choices. A dialect is data chosen once at the start of a run: the keywords it adds to the
// dBASE table, the block rules of its statements and the marks its scanner knows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "state/dialect.h"
#include "state/keyword_counts.h"

const Dialect& DbaseDialect();
const Dialect& FoxproDialect();
const Dialect& ClipperDialect();
// The dialect of that name (lower case, as the user types it); nullptr when there is none.
const Dialect* FindDialect(std::string_view name);
// The place of `word` among the dialect's own keywords, counted from 1, or 0 when it is none of
// them: one probe of a perfect hash.
int FindOwnKeyword(const Dialect& dialect, std::string_view word);
// The first rule for a statement that starts with `word` and goes on with `nextWord`.
const BlockRule* FindBlockRule(const Dialect& dialect, std::string_view word,
                               std::string_view nextWord);
