// The directory search with DOS masks: "?" is any one character, or none at the end of the name
// or extension part; "*" stands for "?" up to the end of its part; letter case does not count.
#include <dirent.h>

#include <string>

#include "platform/dos_file.h"

constexpr size_t kNameWidth = 8;
constexpr size_t kExtensionWidth = 3;

static char Upper(char ch) {
  return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}

// One part of a mask laid out in `width` positions: a star fills the rest with "?", a short part
// is padded with blanks (which only the end of the file's part meets).
static std::string MaskPattern(std::string_view part, size_t width) {
  std::string pattern;
  for (char ch : part) {
    if (pattern.size() == width) break;
    if (ch == '*') {
      pattern.resize(width, '?');
      break;
    }
    pattern += Upper(ch);
  }
  pattern.resize(width, ' ');
  return pattern;
}

// A part longer than the pattern matches only when the pattern ends in "?" (as a star leaves it,
// or a mask that fills the part up to a closing "?"): the rest of the part then counts as the
// characters that "?" may stand for. Otherwise the whole part must fit the pattern.
static bool PartMatches(std::string_view part, const std::string& pattern) {
  if (part.size() > pattern.size() && pattern.back() != '?') return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char ch = i < part.size() ? Upper(part[i]) : ' ';
    if (pattern[i] != '?' && pattern[i] != ch) return false;
  }
  return true;
}

// The name part before the first dot and the extension after it (empty without a dot).
static void SplitName(std::string_view name, std::string_view& base, std::string_view& extension) {
  size_t dot = name.find('.');
  base = name.substr(0, dot);
  extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool MatchesDosMask(std::string_view fileName, std::string_view mask) {
  std::string_view fileBase, fileExtension, maskBase, maskExtension;
  SplitName(fileName, fileBase, fileExtension);
  SplitName(mask, maskBase, maskExtension);
  return PartMatches(fileBase, MaskPattern(maskBase, kNameWidth)) &&
         PartMatches(fileExtension, MaskPattern(maskExtension, kExtensionWidth));
}

// A mask may name a folder before its last "/"; the names found are given without it.
std::vector<std::string> FindMatchingFiles(std::string_view mask) {
  std::vector<std::string> names;
  size_t slash = mask.rfind('/');
  std::string folder(slash == std::string_view::npos ? std::string_view(".")
                     : slash == 0                    ? std::string_view("/")
                                                     : mask.substr(0, slash));
  std::string_view pattern = slash == std::string_view::npos ? mask : mask.substr(slash + 1);
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return names;
  while (const struct dirent* entry = ::readdir(directory)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (MatchesDosMask(name, pattern)) names.emplace_back(name);
  }
  ::closedir(directory);
  return names;
}
