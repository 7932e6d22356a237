// The variables overflow file: 79-byte records, and the spill that moves the whole variable
// table into it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "state/overflow_record.h"
#include "xref/name_order.h"

struct RunState;
struct XrefState;

// Writes the names of `table` (in ascending byte order), with all their references, to the
// variables overflow file: a new file at the run's first spill, merged with what earlier spills
// stored otherwise. Sets xref.overflowHasData and the stored-name index; the table itself is
// left as it is.
void StoreVariables(RunState& rs, ReferencesByName& table);

// The digits of a whole line number of up to 16 digits (given its magnitude), written so that
// they end just before `end`; how many they are, or 0 for any other number.
size_t WholeLineDigits(double magnitude, char* end);
// The text of one reference in the file: the line number right-aligned in 5, then "*" for a
// reference made outside every block or a blank; cut at 6 characters.
RefText LineFieldText(double line);
// The same into `field`, every byte of it (the unused ones zero).
void PutLineField(RefText& field, double line);
// A record with five empty line fields and nothing else.
OverflowRecord EmptyOverflowRecord();
// The entry of xref.storedNames that holds `name`, or -1.
int FindStoredName(const XrefState& x, std::string_view name);
// Notes that entry `entry` of xref.storedNames holds `name`.
void AddStoredName(XrefState& x, std::string_view name, int entry);
// Reads record `record` of the variables overflow file into `r`.
void ReadOverflowRecord(RecordFile& file, int record, OverflowRecord& r);
// Writes `r` as record `record` of the variables overflow file.
void WriteOverflowRecord(RecordFile& file, int record, const OverflowRecord& r);
