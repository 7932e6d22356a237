// The alphabetic index of functions, procedures or called files.
#pragma once

#include <string_view>

struct RecordFile;
struct RunState;

void WriteAlphabeticIndex(RunState& rs, char wantedKind, std::string_view label, int fileCount,
                          int memCount, RecordFile& overflowFile, int& written);
