// Messages on standard error, one line each.
#include "platform/message.h"

#include <unistd.h>

namespace {

void AppendOnOneLine(std::string& line, std::string_view text) {
  for (char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
}

}  // namespace

std::string MessageLine(std::string_view file, std::string_view what) {
  std::string line = "quillon: ";
  if (!file.empty()) {
    AppendOnOneLine(line, file);
    line += ": ";
  }
  AppendOnOneLine(line, what);
  line += '\n';
  return line;
}

void WriteMessage(std::string_view file, std::string_view what) {
  std::string line = MessageLine(file, what);
  // One write keeps the line whole when several runs share the terminal; a message that cannot
  // be written has nowhere else to go.
  ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  (void)written;
}
