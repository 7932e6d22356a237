// Walking an application folder for its program files.
#include "app/file_discovery.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "source/dialect.h"

namespace {

unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

bool EndsWithFolded(std::string_view name, std::string_view ending) {
  if (name.size() <= ending.size()) return false;  // ".prg" alone is a hidden file, no program
  std::string_view tail = name.substr(name.size() - ending.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (Lower(tail[i]) != ending[i]) return false;
  return true;
}

// Path order with letter case ignored, so that MAIN.PRG and lib.prg sort as a reader expects;
// byte order settles names that differ only in case.
bool PathBefore(const DiscoveredFile& a, const DiscoveredFile& b) {
  const std::string& x = a.path;
  const std::string& y = b.path;
  size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char p = Lower(x[i]), q = Lower(y[i]);
    if (p != q) return p == '/' ? true : q == '/' ? false : p < q;  // a folder's files first
  }
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

bool Matches(const std::string& pattern, const std::string& path) {
  return ::fnmatch(pattern.c_str(), path.c_str(), FNM_PATHNAME | FNM_CASEFOLD) == 0;
}

struct Walk {
  const DiscoveryOptions& options;
  DiscoveryResult& result;

  void Fail(const std::string& path) {
    if (result.problemPath.empty()) {
      result.problemPath = path;
      result.problem = std::strerror(errno);
    }
  }

  // `relative` is "" for the top folder, else "SUB/" and so on.
  void Folder(const std::string& top, const std::string& relative) {
    std::string here = relative.empty() ? top : PathInFolder(top, relative);
    if (here.empty()) here = ".";
    DIR* dir = ::opendir(here.c_str());
    if (dir == nullptr) return Fail(here);
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = relative + std::string(name);
      if (IsExcluded(path, options.exclude)) continue;
      struct stat info {};
      const std::string full = PathInFolder(top, path);
      if (::lstat(full.c_str(), &info) != 0) continue;  // gone since the folder was read
      if (S_ISDIR(info.st_mode)) {
        if (name[0] != '.') folders.push_back(path + "/");
        continue;
      }
      if (S_ISLNK(info.st_mode) && (::stat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode)))
        continue;  // a dangling link, or a link to a folder (which could lead back up)
      bool header = false;
      if (!S_ISREG(info.st_mode) || !IsProgramFileName(name, options, header)) continue;
      result.files.push_back({path, uint64_t(info.st_size), header});
    }
    ::closedir(dir);
    for (const std::string& folder : folders) Folder(top, folder);
  }
};

}  // namespace

DiscoveryOptions DiscoveryFor(const Dialect& dialect) {
  DiscoveryOptions options;
  options.clipperHeaders = dialect.name == "clipper";
  options.foxproHeaders = dialect.name == "foxpro";
  return options;
}

bool IsProgramFileName(std::string_view name, const DiscoveryOptions& options, bool& header) {
  header = false;
  if (EndsWithFolded(name, ".prg")) return true;
  const bool h = options.clipperHeaders || options.foxproHeaders;
  if ((options.clipperHeaders && EndsWithFolded(name, ".ch")) || (h && EndsWithFolded(name, ".h")))
    return header = true;
  return false;
}

bool IsExcluded(std::string_view path, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return false;
  const std::string whole(path);
  for (const std::string& pattern : patterns) {
    std::string p = pattern;
    while (p.size() > 1 && p.back() == '/') p.pop_back();  // "OLD/" is the folder OLD
    while (p.size() > 2 && p.substr(0, 2) == "./") p.erase(0, 2);
    // The path itself, or one of the folders it lies in.
    for (size_t end = 0; end != std::string::npos;) {
      end = whole.find('/', end + 1);
      if (Matches(p, whole.substr(0, end))) return true;
    }
  }
  return false;
}

std::string PathInFolder(std::string_view folder, std::string_view file) {
  if (folder.empty() || folder == ".") return std::string(file);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path + std::string(file);
}

DiscoveryResult DiscoverProgramFiles(const std::string& folder, const DiscoveryOptions& options) {
  DiscoveryResult result;
  Walk{options, result}.Folder(folder, "");
  std::sort(result.files.begin(), result.files.end(), PathBefore);
  return result;
}

std::vector<std::string> UncalledFiles(const std::vector<DiscoveredFile>& files,
                                       const std::vector<std::vector<int>>& callsOf) {
  std::vector<bool> called(files.size(), false);
  for (size_t caller = 0; caller < callsOf.size(); ++caller)
    for (int callee : callsOf[caller])
      if (callee >= 0 && size_t(callee) != caller && size_t(callee) < files.size())
        called[size_t(callee)] = true;  // a file that calls itself is still a main
  std::vector<std::string> mains;
  for (size_t i = 0; i < files.size(); ++i)
    if (!called[i] && !files[i].header) mains.push_back(files[i].path);
  return mains;
}
