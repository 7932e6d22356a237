// The settings the program takes from its environment, checked before a run starts: a bad
// value stops the run with one message naming the variable, instead of being ignored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// QUILLON_MEMORY: a positive whole number of bytes, optionally followed by K, M or G (powers of
// 1024, either letter case). False for anything else or a size too large to address.
bool ParseMemorySetting(std::string_view text, size_t& bytes);
// SOURCE_DATE_EPOCH: whole seconds from 0 up to the last second of the year 9999 (UTC).
bool ParseEpochSetting(std::string_view text, long long& seconds);
// QUILLON_LPT1, QUILLON_LPT2, QUILLON_LPT3, QUILLON_PRN: a device, a file or a command. Bad when
// it holds a control character (a line break would split the command) or names a folder.
bool PrinterSettingIsSound(std::string_view text);

struct SettingProblem {
  std::string variable;
  std::string message;
};
// The first set variable (an empty value counts as not set) whose value is bad.
std::optional<SettingProblem> CheckSettings();
