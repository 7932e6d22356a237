// The numeric index, in the order the entries were recorded, with "Sub" marks and footnotes.
#pragma once

#include <string_view>

struct RunState;

void WriteNumericIndex(RunState& rs, char wantedKind, int fileCount, int memCount,
                       std::string_view overflowName);
