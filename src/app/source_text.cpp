// The text of program files: from the disk through the program lookup, or from buffers.
#include "app/source_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_file.h"
#include "platform/program_names.h"

namespace {

// Find turns the name a program uses into a path, and Read takes that path and gives the bytes.
// The overlay tries exact buffer paths first, then the source below, and only then its buffers
// with ASCII letter case ignored. So a disk file found in another case wins over a buffer that
// matches only by case.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string JoinProgramPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  // An empty folder gets no slash, so the name stays relative to the current folder instead of
  // starting at the root.
  if (!path.empty() && path.back() != '/') path += '/';
  for (char c : name) path += c == '\\' ? '/' : c;
  return path;
}

std::string DiskText::Find(const std::string& folder, std::string_view name,
                           const std::vector<std::string>& includeFolders) {
  std::string root = folder;
  if (!root.empty() && root.back() != '/') root += '/';
  const NamedFile found = FindNamedFile(name, root, includeFolders);
  if (found.place != NamedFilePlace::inside || !FileCanBeRead(found.path)) return {};
  return found.path;
}

bool DiskText::Read(const std::string& path, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the check on the open
  // descriptor then turns away all but regular files.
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
    // The stated size is only a first guess. For 10 bytes, the first read fills the buffer, this
    // adds 65536, the next read returns 0 and the final resize cuts back to 10.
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

std::string OverlayText::Find(const std::string& folder, std::string_view name,
                              const std::vector<std::string>& includeFolders) {
  if (std::string path = JoinProgramPath(folder, name); buffers_.count(path)) return path;
  for (const std::string& other : includeFolders)
    if (std::string path = JoinProgramPath(other, name); buffers_.count(path)) return path;
  if (std::string path = below_.Find(folder, name, includeFolders); !path.empty()) return path;
  // A buffer with no file on disk yet is found in any letter case, as the disk's files are.
  const std::string wanted = JoinProgramPath(folder, name);
  // Only `folder` is tried here, not the include folders; among several matches the first in byte
  // order wins.
  for (const auto& [path, text] : buffers_)
    if (SameLetters(path, wanted)) return path;
  return "";
}

bool OverlayText::Read(const std::string& path, std::string& bytes) {
  if (auto it = buffers_.find(path); it != buffers_.end()) {
    bytes = *it->second;
    return true;
  }
  return below_.Read(path, bytes);
}
