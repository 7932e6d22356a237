// The listing line writer: line number, include marker, D column, block bars and the statement,
// broken at the line width; and the emphasis of keywords with printer codes.
#pragma once

#include "platform/short_string.h"

struct RunState;

void WriteListingLine(RunState& rs);
int FindLineBreak(RunState& rs);
void EmphasizeKeyword(RunState& rs, const Word& keyword);
