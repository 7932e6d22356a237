// Names a program gives, resolved inside the application's folders: first by their text (no
// absolute path, no ".." above the folder), then by where the file really is (no link out).
#include "platform/program_names.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos_file.h"

namespace {

std::string WithSlashes(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool IsAbsolute(const std::string& name) {
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return drive || (!name.empty() && name[0] == '/');
}

// Whether ".." takes the name above the folder it is read in, at any point of it.
bool ClimbsOut(const std::string& name) {
  int depth = 0;
  size_t at = 0;
  while (at <= name.size()) {
    size_t end = name.find('/', at);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + at, end - at);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    at = end + 1;
  }
  return false;
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (!real) return {};
  std::string result(real);
  std::free(real);
  return result;
}

bool Within(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

std::string AsFolder(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The file a name gives in a folder, its folders too found in any letter case, as DOS finds
// them: Examples\AutoYield reaches examples/autoyield.prg.
std::string ResolvedWithin(const std::string& folder, const std::string& path) {
  const std::string exact = ResolveFileName(folder + path);
  struct stat info {};
  if (path.find('/') == std::string::npos || ::stat(exact.c_str(), &info) == 0) return exact;
  std::string found = folder;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
    found = ResolveFileName(found + path.substr(start, slash - start)) + "/";
  return ResolveFileName(found + path.substr(start));
}

}  // namespace

NamedFile FindNamedFile(std::string_view name, const std::string& root,
                        const std::vector<std::string>& includeFolders) {
  const std::string path = WithSlashes(name);
  if (path.empty()) return {};
  if (IsAbsolute(path))
    return {NamedFilePlace::outside, {}, "names an absolute path, outside the application"};
  if (ClimbsOut(path))
    return {NamedFilePlace::outside, {}, "climbs out of the application's folder with .."};
  std::vector<std::string> folders{root};
  for (const std::string& folder : includeFolders) folders.push_back(AsFolder(folder));
  for (const std::string& folder : folders) {
    const std::string found = ResolvedWithin(folder, path);
    // A file the folder itself lists as a regular file, no link, is inside it: no stat and no
    // real path is needed (a program of many small files names hundreds).
    if (path.find('/') == std::string::npos && IsListedRegularFile(found))
      return {NamedFilePlace::inside, found, {}};
    if (path.find('/') == std::string::npos && IsListedAbsent(found)) continue;
    struct stat info {};
    if (::stat(found.c_str(), &info) != 0) continue;
    const std::string real = RealPath(found), top = RealPath(folder);
    if (real.empty() || top.empty() || !Within(real, top))
      return {NamedFilePlace::outside, {}, "is a link that leads outside the application"};
    return {NamedFilePlace::inside, found, {}};
  }
  return {};
}
