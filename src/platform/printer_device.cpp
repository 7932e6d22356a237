// Printer devices: LPT1, LPT2, LPT3 and PRN. Their bytes go to the print spooler (lp -o raw, the
// default destination) or to what QUILLON_LPT1 ... QUILLON_PRN names: a device, FIFO or file,
// opened for appending (a file not yet made is created), a program, run with the bytes as its
// input, or else a command run by /bin/sh that receives them.
#include "platform/printer_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/exit_cleanup.h"
#include "platform/io_error.h"

constexpr int kDeviceWriteFault = 160;

// The device name without its colon, in capitals; empty when it is no printer device.
static std::string DeviceWord(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  std::string word;
  for (char ch : name) word += (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
  for (const char* device : {"LPT1", "LPT2", "LPT3", "PRN"})
    if (word == device) return word;
  return {};
}

bool IsPrinterDevice(std::string_view name) {
  return !DeviceWord(name).empty();
}

static void OpenNullAs(int fd) {
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

// In the child: the pipe becomes standard input, the screen is kept clear of the spooler's
// messages, and the exec error (if any) is reported through `report`.
[[noreturn]] static void RunSpooler(int input, int report, const char* const argv[]) {
  ::setpgid(0, 0);  // a group of its own, so that a failed job can be ended with all it started
  ::dup2(input, STDIN_FILENO);
  ::close(input);
  OpenNullAs(STDOUT_FILENO);
  OpenNullAs(STDERR_FILENO);
  std::signal(SIGPIPE, SIG_DFL);
  // A path is run as it is: execvp would hand a file that is no program to the shell.
  if (std::strchr(argv[0], '/'))
    ::execv(argv[0], const_cast<char* const*>(argv));
  else
    ::execvp(argv[0], const_cast<char* const*>(argv));
  int error = errno;
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Starts the process and gives the descriptor its bytes are written to.
static int StartSpooler(const char* const argv[], int& pid, std::string_view name,
                        const char* what = "the print spooler ") {
  int data[2], report[2];
  if (::pipe2(data, O_CLOEXEC) != 0) RaiseIoError(errno, name, true);
  if (::pipe2(report, O_CLOEXEC) != 0) {
    int error = errno;
    ::close(data[0]);
    ::close(data[1]);
    RaiseIoError(error, name, true);
  }
  pid = ::fork();
  if (pid == 0) {
    ::close(data[1]);
    ::close(report[0]);
    RunSpooler(data[0], report[1], argv);
  }
  int forkError = errno;
  if (pid > 0) ::setpgid(pid, pid);  // also here: whichever of the two runs first
  ::close(data[0]);
  ::close(report[1]);
  if (pid < 0) {
    ::close(data[1]);
    ::close(report[0]);
    RaiseIoError(forkError, name, true);
  }
  int execError = 0;
  ssize_t got;
  do got = ::read(report[0], &execError, sizeof execError);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got > 0) {
    ::close(data[1]);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    RaiseRuntimeError(DosErrorCode(execError, true),
                      std::string(what) + argv[0] + " cannot be run: " + std::strerror(execError),
                      name);
  }
  // A spooler that ends early must not end the program: the write then fails with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  CleanupRememberSpooler(pid);
  return data[1];
}

// What a printer setting names.
enum class PrinterTarget { file, program, command };

// A value that can only be meant as a path: it holds a '/' and nothing the shell reads.
static bool IsPlainPath(std::string_view value) {
  return value.find('/') != std::string_view::npos &&
         value.find_first_of(" \t|&;<>()$`\\\"'*?[]#~!{}") == std::string_view::npos;
}

// An existing file with an execute bit is a program (appending to it would spoil it); any
// other existing file, a device or a FIFO takes the bytes, and so does a plain path to a file
// not yet made. The rest is a command.
static PrinterTarget TargetOf(const char* value) {
  struct stat info {};
  if (::stat(value, &info) == 0)
    return S_ISREG(info.st_mode) && (info.st_mode & 0111) ? PrinterTarget::program
                                                          : PrinterTarget::file;
  return IsPlainPath(value) ? PrinterTarget::file : PrinterTarget::command;
}

// Opened without waiting: a FIFO nobody reads, or a device that is not ready, fails at once
// instead of holding the run for ever. The writes then wait as usual. A file in a folder that
// does not exist fails here, named.
static int OpenPrinterFile(const char* path) {
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) RaiseIoError(errno, path, true);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenPrinterDevice(std::string_view name, int& pid) {
  pid = -1;
  std::string setting = "QUILLON_" + DeviceWord(name);
  const char* target = std::getenv(setting.c_str());
  if (!target || !*target) {
    const char* const argv[] = {"lp", "-o", "raw", nullptr};
    return StartSpooler(argv, pid, name);
  }
  switch (TargetOf(target)) {
    case PrinterTarget::file:
      return OpenPrinterFile(target);
    case PrinterTarget::program: {
      // Run as named, not looked up on PATH.
      std::string path = std::strchr(target, '/') ? target : std::string("./") + target;
      const char* const argv[] = {path.c_str(), nullptr};
      return StartSpooler(argv, pid, name, "the printer program ");
    }
    case PrinterTarget::command:
      break;
  }
  const char* const argv[] = {"/bin/sh", "-c", target, nullptr};
  return StartSpooler(argv, pid, name);
}

static std::string EndText(int status) {
  if (WIFEXITED(status)) return "it ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
  return "it ended abnormally";
}

// A reading end of the pipe `fd` writes to, through the process's own descriptor, to see at the
// end what the printer left unread; -1 where /proc is not there.
static int WatchPipe(int fd) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

static int BytesLeftIn(int watch) {
  int left = 0;
  if (watch < 0 || ::ioctl(watch, FIONREAD, &left) != 0) left = 0;
  if (watch >= 0) ::close(watch);
  return left;
}

void ClosePrinterDevice(int fd, int pid, std::string_view name) {
  const int watch = pid >= 0 ? WatchPipe(fd) : -1;
  int closeError = ::close(fd) == 0 ? 0 : errno;
  if (pid >= 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        BytesLeftIn(watch);
        RaiseIoError(errno, name, true);
      }
    }
    CleanupRememberSpooler(-1);
    const int left = BytesLeftIn(watch);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      RaiseRuntimeError(
          kDeviceWriteFault,
          "device write fault: the printer did not take the output (" + EndText(status) + ")",
          name);
    // A printer that ended well but did not read all: the output was not printed whole.
    if (left > 0)
      RaiseRuntimeError(kDeviceWriteFault,
                        "device write fault: the printer stopped reading before the end of the "
                        "output (" +
                            std::to_string(left) + " bytes not read)",
                        name);
  }
  if (closeError != 0) RaiseIoError(closeError, name, true);
}

void CancelPrinterDevice(int fd, int pid) {
  if (pid > 0) ::kill(-pid, SIGKILL);  // before the end of its input: nothing is printed
  ::close(fd);
  if (pid > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    CleanupRememberSpooler(-1);
  }
}
