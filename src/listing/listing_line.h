// The listing line writer: line number, include marker, D column, block bars and the statement,
// broken at the line width; and the emphasis of keywords with printer codes.
#pragma once

#include "listing/listing_record.h"
#include "platform/short_string.h"

struct RunState;

// Writes source.pendingLine as one listing line (or several when it is wider than the line)
// with number, include marker, depth and bars, when the listing is on; raises
// page.line, starts a new page when it is full, and hands previousDepth on. With a sink in
// rs.listing, the line goes to it as a record of `kind` and the output gets none of it.
void WriteListingLine(RunState& rs, ListingLineKind kind = ListingLineKind::program);
// Where a line of `bars` followed by `pending` is cut to fit `width` columns: the position
// (in bars and pending joined) of the last break character that fits, or a hard cut.
int FindLineBreak(const Line& bars, const Line& pending, int width);
// Puts the printer codes and capitals the options ask for around the keyword that starts at
// source.wordStart in source.pendingLine; raises emphasisShift and invisibleCount.
void EmphasizeKeyword(RunState& rs, const Word& keyword);
