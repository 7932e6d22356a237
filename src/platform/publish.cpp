// Publishing a run's outputs together: new names taken only while free, old outputs swapped so
// that a failure part way can put everything back, copies over an old output last of all.
#include "platform/publish.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/exit_cleanup.h"
#include "platform/io_error.h"

namespace {

constexpr int kCannotPublish = 5;
constexpr size_t kCopyBlock = 1 << 20;

std::vector<PendingOutput>& Held() {
  static std::vector<PendingOutput> held;
  return held;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

void RemoveAside(const PendingOutput& o) noexcept {
  if (o.fd >= 0) ::close(o.fd);
  if (o.appendTo >= 0) ::close(o.appendTo);
  if (o.aside.empty()) return;
  if (o.folder) {
    std::error_code ignored;
    std::filesystem::remove_all(o.aside, ignored);
    CleanupForgetFolder(o.aside);
  } else {
    ::unlink(o.aside.c_str());
    CleanupForgetFile(o.aside);
  }
}

[[noreturn]] void Refuse(const PendingOutput& o, const std::string& why) {
  RaiseRuntimeError(kCannotPublish, why + "; nothing of this run was put in place", o.shown);
}

[[noreturn]] void RefuseNewcomer(const PendingOutput& o) {
  Refuse(o, o.folder ? "a folder of that name appeared while the run went on and is kept"
                     : "a file of that name appeared while the run went on and is kept");
}

// What was done with one output, so that it can be undone.
enum class Done { placed, swapped, swappedInTwoSteps, replacedForGood };

// Under a name that was free: never over anything that appeared there meanwhile. A file system
// without renameat2's flags takes a link, which fails as well on an existing name.
Done PlaceNew(const PendingOutput& o) {
  if (::renameat2(AT_FDCWD, o.aside.c_str(), AT_FDCWD, o.target.c_str(), RENAME_NOREPLACE) == 0)
    return Done::placed;
  if (errno == EEXIST) RefuseNewcomer(o);
  if (errno != EINVAL && errno != ENOSYS) RaiseIoError(errno, o.shown, true);
  if (!o.folder) {
    if (::link(o.aside.c_str(), o.target.c_str()) != 0) {
      if (errno == EEXIST) RefuseNewcomer(o);
      RaiseIoError(errno, o.shown, true);
    }
    ::unlink(o.aside.c_str());
    return Done::placed;
  }
  // A folder cannot be linked; rename does not replace one that holds anything.
  if (Exists(o.target)) RefuseNewcomer(o);
  if (std::rename(o.aside.c_str(), o.target.c_str()) != 0) RaiseIoError(errno, o.shown, true);
  return Done::placed;
}

// The old folder steps aside under the new one's name, the new one takes its place.
Done ReplaceFolderInTwoSteps(const PendingOutput& o) {
  const std::string old = o.aside + ".old";
  if (std::rename(o.target.c_str(), old.c_str()) != 0)
    Refuse(o, "the earlier output cannot be moved aside");
  if (std::rename(o.aside.c_str(), o.target.c_str()) != 0) {
    std::rename(old.c_str(), o.target.c_str());
    Refuse(o, "the pages cannot be put in place");
  }
  std::rename(old.c_str(), o.aside.c_str());  // the name removed with the other old outputs
  return Done::swappedInTwoSteps;
}

// Over an old output: swapped, so that the old one can come back. Gone meanwhile, the name is
// taken as a free one.
Done Replace(const PendingOutput& o) {
  if (o.stillReplaceable && Exists(o.target))
    if (std::string why = o.stillReplaceable(o.target); !why.empty()) Refuse(o, why);
  if (::renameat2(AT_FDCWD, o.aside.c_str(), AT_FDCWD, o.target.c_str(), RENAME_EXCHANGE) == 0)
    return Done::swapped;
  if (errno == ENOENT) return PlaceNew(o);
  if (errno != EINVAL && errno != ENOSYS) RaiseIoError(errno, o.shown, true);
  if (o.folder) return ReplaceFolderInTwoSteps(o);
  if (std::rename(o.aside.c_str(), o.target.c_str()) != 0) RaiseIoError(errno, o.shown, true);
  return Done::replacedForGood;
}

void Undo(const PendingOutput& o, Done done) noexcept {
  switch (done) {
    case Done::placed:
      std::rename(o.target.c_str(), o.aside.c_str());
      break;
    case Done::swapped:
      ::renameat2(AT_FDCWD, o.aside.c_str(), AT_FDCWD, o.target.c_str(), RENAME_EXCHANGE);
      break;
    case Done::swappedInTwoSteps: {
      const std::string old = o.aside + ".old";
      std::rename(o.aside.c_str(), old.c_str());
      std::rename(o.target.c_str(), o.aside.c_str());
      std::rename(old.c_str(), o.target.c_str());
      break;
    }
    case Done::replacedForGood:
      break;  // the file system could not swap: the old file is gone already
  }
}

void WriteAllAt(int fd, const char* bytes, size_t size, off_t at, const std::string& shown) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, bytes, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseIoError(errno, shown, true);
    bytes += n;
    size -= size_t(n);
    at += n;
  }
}

// The new bytes over the old output, which must still be the file the run started with.
void CopyOver(const PendingOutput& o) {
  int to = ::open(o.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat info {};
  if (to < 0 || ::fstat(to, &info) != 0 || info.st_dev != o.device || info.st_ino != o.inode) {
    if (to >= 0) ::close(to);
    Refuse(o, "the old output was changed while the run went on and is kept");
  }
  std::vector<char> block(kCopyBlock);
  off_t at = 0;
  try {
    for (;;) {
      ssize_t n = ::pread(o.fd, block.data(), block.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseIoError(errno, o.shown);
      if (n == 0) break;
      WriteAllAt(to, block.data(), size_t(n), at, o.shown);
      at += n;
    }
    if (::ftruncate(to, at) != 0) RaiseIoError(errno, o.shown, true);
  } catch (...) {
    ::close(to);
    throw;
  }
  if (::close(to) != 0) RaiseIoError(errno, o.shown, true);
}

// The new bytes after what the printer file holds; a failure part way takes back what was
// added, so that the file gets all of them or none.
void Append(const PendingOutput& o) {
  struct stat before {};
  const bool sized = ::fstat(o.appendTo, &before) == 0;
  std::vector<char> block(kCopyBlock);
  try {
    for (off_t at = 0;;) {
      ssize_t n = ::pread(o.fd, block.data(), block.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseIoError(errno, o.shown);
      if (n == 0) break;
      at += n;
      for (ssize_t done = 0; done < n;) {
        const ssize_t put = ::write(o.appendTo, block.data() + done, size_t(n - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) RaiseIoError(errno, o.shown, true);
        done += put;
      }
    }
  } catch (...) {
    if (sized && ::ftruncate(o.appendTo, before.st_size) != 0) {
      // A device or FIFO keeps what it took; the message still names the printer.
    }
    throw;
  }
}

// Puts `held` in place, all or none.
void PublishAll(const std::vector<PendingOutput>& held) {
  std::vector<std::pair<const PendingOutput*, Done>> done;
  try {
    CleanupSignalsHeld signalsHeld;  // a signal cannot leave some outputs new and some old
    try {
      for (const PendingOutput& o : held)
        if (o.way == PublishWay::keepNewcomer)
          done.emplace_back(&o, PlaceNew(o));
        else if (o.way == PublishWay::replace)
          done.emplace_back(&o, Replace(o));
      for (const PendingOutput& o : held)
        if (o.way == PublishWay::copyOver) CopyOver(o);
      for (const PendingOutput& o : held)
        if (o.way == PublishWay::append) Append(o);
    } catch (...) {
      for (auto it = done.rbegin(); it != done.rend(); ++it) Undo(*it->first, it->second);
      throw;
    }
  } catch (...) {
    for (const PendingOutput& o : held) RemoveAside(o);
    throw;
  }
  // Under the new outputs' old names are the old outputs now (or nothing): they go.
  for (const PendingOutput& o : held) RemoveAside(o);
}

}  // namespace

void PublishHeldOutputs() {
  std::vector<PendingOutput> held = std::move(Held());
  Held().clear();
  PublishAll(held);
}

void PublishNow(PendingOutput output) {
  std::vector<PendingOutput> one;
  one.push_back(std::move(output));
  PublishAll(one);
}

void HoldForPublishing(PendingOutput output) {
  Held().push_back(std::move(output));
}

bool HoldsOutputs() {
  return !Held().empty();
}

void DropHeldOutputs() noexcept {
  for (const PendingOutput& o : Held()) RemoveAside(o);
  Held().clear();
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}
