// Field helpers shared by the procedure and include tables and the index reports: line-number
// texts, name comparison, the done mark and the room of a table that grows.
#pragma once

#include <string_view>

#include "index/entry_table.h"

struct RunState;

// A listing line number right-aligned in 5 characters; a longer number keeps every digit.
LineNumberText LineField(double lineNumber);
// The longest name the index columns make room for.
int LongestIndexName(const RunState& rs);
// The order of two such fields by the numbers they show (an empty field first).
int CompareLineFields(std::string_view a, std::string_view b);
// A name as the tables compare it: blanks trimmed, letters a-z in capitals.
Line ComparableName(RunState& rs, std::string_view name);

// The done mark: an entry already written by an index, or moved to its overflow file.
bool IsDone(const ProcEntry& entry);
// True when the entry's kind is `kind` ("F", "P" or "I").
bool HasKind(const ProcEntry& entry, char kind);
// Gives the entry the done mark.
void MarkDone(ProcEntry& entry);

// The number of entries a table holds (entry 0 is the work record).
int TableCapacity(const EntryTable& table);
// Makes sure entry `count` exists, adding `step` entries at a time.
void MakeRoom(EntryTable& table, int count, int step);
