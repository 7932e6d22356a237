// The one form of every message the program writes on standard error:
// "quillon: FILE: what happened" on one line, or "quillon: what happened" when no file is
// concerned. Errors, refusals and warnings all take it, so that editors and make can point at
// the file.
#pragma once

#include <string>
#include <string_view>

// The message line, ending in a newline. Line breaks inside `file` or `what` become blanks, so
// that a message is always one line.
std::string MessageLine(std::string_view file, std::string_view what);
// Writes MessageLine(file, what) to standard error in one write.
void WriteMessage(std::string_view file, std::string_view what);
