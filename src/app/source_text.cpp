// The text of program files: from the disk through the program lookup, or from buffers.
#include "app/source_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_file.h"

std::string JoinProgramPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  for (char c : name) path += c == '\\' ? '/' : c;
  return path;
}

namespace {

// The path with each folder a name gives found in any letter case, as DOS finds it: DO
// Examples\AutoYield reaches examples/autoyield.prg.
std::string FoldersInAnyCase(const std::string& folder, std::string_view name) {
  const std::string rest = JoinProgramPath("", name);
  std::string path = JoinProgramPath(folder, "");
  size_t start = 0;
  for (size_t slash; (slash = rest.find('/', start)) != std::string::npos; start = slash + 1)
    path = ResolveFileName(path + rest.substr(start, slash - start)) + "/";
  return path + rest.substr(start);
}

}  // namespace

std::string DiskText::Find(const std::string& folder, std::string_view name) {
  std::string path = JoinProgramPath(folder, name);
  if (!FileCanBeRead(path)) {
    if (name.find_first_of("/\\") == std::string_view::npos) return {};
    path = FoldersInAnyCase(folder, name);
    if (!FileCanBeRead(path)) return {};
  }
  return ResolveFileName(path);
}

bool DiskText::Read(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  bytes.resize(size_t(info.st_size));
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() + (1 << 16));  // it grew meanwhile
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    filled += size_t(got);
  }
  bytes.resize(filled);
  ::close(fd);
  return true;
}

std::string OverlayText::Find(const std::string& folder, std::string_view name) {
  const std::string path = JoinProgramPath(folder, name);
  if (buffers_.count(path)) return path;
  return below_.Find(folder, name);
}

bool OverlayText::Read(const std::string& path, std::string& bytes) {
  if (auto it = buffers_.find(path); it != buffers_.end()) {
    bytes = it->second;
    return true;
  }
  return below_.Read(path, bytes);
}
