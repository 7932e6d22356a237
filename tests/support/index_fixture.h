// Helpers for the index tests: table entries built field by field, and the bytes that a page
// start writes for a given state of the report counters.
#pragma once

#include <string>
#include <string_view>

#include "index/proc_entry.h"

struct RunState;

ProcEntry MakeEntry(std::string_view kind, std::string_view begin, std::string_view end,
                    std::string_view name, std::string_view file = "");
// A procedure or function name as the table stores it, padded with blanks to 32.
std::string Padded32(std::string_view name);
struct PageState;
// The bytes that NewPage writes for a state with the options, names, flags and counters of
// `like` on the given page; `page` receives what NewPage leaves.
std::string PageStartBytes(const RunState& like, PageState& page);
// 40 bytes of a 61-byte record as text, for readable failures.
std::string EntryBytes(const ProcEntry& entry);
