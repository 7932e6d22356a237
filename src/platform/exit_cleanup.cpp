// The temporary output file and the print spooler a signal must not leave behind.
#include "platform/exit_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

char cleanupPath[PATH_MAX] = {};
volatile sig_atomic_t pathSet = 0;
volatile sig_atomic_t spoolerGroup = -1;

void CleanUpAndEnd(int signal) {
  CleanupNow();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void CleanupRememberFile(std::string_view path) {
  pathSet = 0;
  if (path.empty() || path.size() >= sizeof cleanupPath) return;
  std::memcpy(cleanupPath, path.data(), path.size());
  cleanupPath[path.size()] = '\0';
  pathSet = 1;
}

void CleanupForgetFile() {
  pathSet = 0;
}

void CleanupRememberSpooler(int processGroup) {
  spoolerGroup = processGroup;
}

void CleanupNow() {
  if (pathSet) {
    pathSet = 0;
    ::unlink(cleanupPath);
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
