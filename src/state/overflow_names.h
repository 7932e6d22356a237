// The overflow files: where the variable, procedure and include tables go when memory runs
// short. Their names are fixed; option O only chooses their folders.
#pragma once

#include <string_view>

inline constexpr std::string_view kVariablesOverflowFile = "VellVars.Add";
inline constexpr std::string_view kProceduresOverflowFile = "VellProc.Add";
inline constexpr std::string_view kIncludesOverflowFile = "VellInc.Add";
