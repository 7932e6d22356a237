// The variables overflow file: 79-byte records, and the spill that moves the whole variable
// table into it.
#pragma once

#include <string_view>

#include "xref/overflow_record.h"

struct RunState;

void SpillVariables(RunState& rs);
void SpillEntry(RunState& rs, int slot);

// The text of one reference in the file: the line number right-aligned in 5, then "*" for a
// reference made outside every block or a blank; cut at 6 characters.
RefText LineFieldText(double line);
// A record with five empty line fields and nothing else.
OverflowRecord EmptyOverflowRecord();
void ReadOverflowRecord(RunState& rs, int record, OverflowRecord& r);
void WriteOverflowRecord(RunState& rs, int record, const OverflowRecord& r);
