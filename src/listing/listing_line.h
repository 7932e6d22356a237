// The listing line writer: line number, include marker, D column, block bars and the statement,
// broken at the line width; and the emphasis of keywords with printer codes.
#pragma once

#include "platform/short_string.h"

struct RunState;

void WriteListingLine(RunState& rs);
// Where a line of `bars` followed by `pending` is cut to fit `width` columns: the position
// (in bars and pending joined) of the last break character that fits, or a hard cut.
int FindLineBreak(const Line& bars, const Line& pending, int width);
void EmphasizeKeyword(RunState& rs, const Word& keyword);
