// The files a program names (#include, DO, SET PROCEDURE TO) are looked for inside the
// application only: the main program's folder tree and the include folders a project lists.
// A program from elsewhere cannot make a run read, and list into its outputs, a file outside
// them: an absolute path, ".." that climbs out of the folder, or a link that leads out is never
// read. A link that stays inside is followed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class NamedFilePlace : uint8_t {
  inside,   // found inside the application: `path` is the file to read
  missing,  // no such file in any of the folders
  outside,  // not read: `why` says what leads out
};

struct NamedFile {
  NamedFilePlace place = NamedFilePlace::missing;
  std::string path;  // inside: the name to open (letter case as found, see ResolveFileName)
  std::string why;   // outside: "names an absolute path", ...
};

// `name` as a program writes it (a backslash is a folder separator, a drive letter makes it
// absolute), looked for in `root` (the main program's folder, ending in '/'; empty: the current
// folder), then in each of `includeFolders` in turn. Each folder is a tree of its own: a name
// found in one must stay inside that one. Never raises.
NamedFile FindNamedFile(std::string_view name, const std::string& root,
                        const std::vector<std::string>& includeFolders = {});
