// The directory search with DOS masks (not built yet).
#include "platform/dos_file.h"

std::vector<std::string> FindMatchingFiles(std::string_view) {
  return {};
}
bool MatchesDosMask(std::string_view, std::string_view) {
  return false;
}
