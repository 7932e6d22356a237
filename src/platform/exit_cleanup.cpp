// The temporary output file and the print spooler a signal must not leave behind.
#include "platform/exit_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>

namespace {

// A path the handler removes: written while `set` is 0, then marked, so that a signal never
// sees half a path.
struct Slot {
  char path[PATH_MAX] = {};
  volatile sig_atomic_t set = 0;
};

constexpr int kSlots = 4;
Slot files[kSlots];
Slot folders[kSlots];
volatile sig_atomic_t spoolerGroup = -1;

void Remember(Slot (&slots)[kSlots], std::string_view path) {
  if (path.empty() || path.size() >= PATH_MAX) return;
  for (Slot& slot : slots) {
    if (slot.set) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    slot.set = 1;
    return;
  }
}

void Forget(Slot (&slots)[kSlots], std::string_view path) {
  for (Slot& slot : slots)
    if (slot.set && path == slot.path) slot.set = 0;
}

// Removes the entries of the open folder `dir`, and of its folders down to `depth` levels,
// with system calls only (getdents64 rather than readdir, which may allocate). A bounded
// number of reads: a folder that another thread keeps filling cannot hold the handler.
void RemoveEntries(int dir, int depth) {
  alignas(8) char entries[4096];
  ::lseek(dir, 0, SEEK_SET);
  for (int read = 0; read < 1024; ++read) {
    long got = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
      unsigned short length;
      std::memcpy(&length, entries + at + 16, sizeof length);
      const char* name = entries + at + 19;
      at += length;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (::unlinkat(dir, name, 0) == 0 || errno != EISDIR || depth == 0) continue;
      int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (sub < 0) continue;
      RemoveEntries(sub, depth - 1);
      ::close(sub);
      ::unlinkat(dir, name, AT_REMOVEDIR);
    }
  }
}

// The folder's files and folders, then the folder. The page threads may still be adding files
// while the handler runs: the folder is first moved aside, so that the pages they open by
// its name fail from then on, and then swept until it can go.
void RemoveFolderNow(const char* path) {
  static char aside[PATH_MAX + 8];
  const size_t length = std::strlen(path);
  if (length + sizeof ".gone" <= sizeof aside) {
    std::memcpy(aside, path, length);
    std::memcpy(aside + length, ".gone", sizeof ".gone");
    if (::rename(path, aside) == 0) path = aside;
  }
  int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (dir < 0) return;
  for (int sweep = 0; sweep < 100; ++sweep) {
    RemoveEntries(dir, 8);
    if (::rmdir(path) == 0 || errno != ENOTEMPTY) break;
  }
  ::close(dir);
}

void CleanUpAndEnd(int signal) {
  CleanupNow();
  // With the default action back, the raised signal ends the process, so its parent sees a death
  // by signal. It is blocked while its own handler runs and takes effect on return.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void CleanupRememberFile(std::string_view path) {
  Remember(files, path);
}

void CleanupRememberFolder(std::string_view path) {
  Remember(folders, path);
}

void CleanupForgetFolder(std::string_view path) {
  Forget(folders, path);
}

void CleanupForgetFile(std::string_view path) {
  Forget(files, path);
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() {
  // Restores the saved mask rather than unblocking the three signals, so an inner hold does not
  // end an outer one.
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void CleanupRememberSpooler(int processGroup) {
  spoolerGroup = processGroup;
}

void CleanupNow() {
  for (Slot& slot : files)
    if (slot.set) {
      slot.set = 0;
      ::unlink(slot.path);
    }
  for (Slot& slot : folders)
    if (slot.set) {
      slot.set = 0;
      RemoveFolderNow(slot.path);
    }
  if (spoolerGroup > 0) {
    ::kill(-spoolerGroup, SIGKILL);
    spoolerGroup = -1;
    static const char kCancelled[] = "quillon: the print job was cancelled\n";
    ssize_t ignored = ::write(STDERR_FILENO, kCancelled, sizeof kCancelled - 1);
    (void)ignored;
  }
}

void InstallCleanupOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction action {};
    action.sa_handler = CleanUpAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}
