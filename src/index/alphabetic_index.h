// The alphabetic index of functions, procedures or called files.
#pragma once

#include <string_view>

struct RunState;

void WriteAlphabeticIndex(RunState& rs, char wantedKind, std::string_view label, int fileCount,
                          int memCount, std::string_view overflowName, int& written);
