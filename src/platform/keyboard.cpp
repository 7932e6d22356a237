// Keyboard sources: a test script, or a file descriptor (terminal or pipe) read without waiting
// into a queue. A terminal runs in raw no-echo mode and gets its mode back on every way out.
#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

// The terminal mode found at start. It lives outside the keyboard record because the handlers
// of SIGINT, SIGTERM and SIGHUP must restore it too.
static struct termios savedMode, rawMode;
static int savedModeFd = -1;

static void EnterRawMode(int fd) {
  struct termios mode;
  if (::tcgetattr(fd, &mode) != 0) return;
  savedMode = mode;
  savedModeFd = fd;
  mode.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN);
  mode.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  rawMode = mode;
  ::tcsetattr(fd, TCSANOW, &mode);
}

void KeyboardFromScript(Keyboard& k, std::string_view keys) {
  k.fd = -1;
  k.queued.clear();
  k.decoder = KeyDecoder{};
  DecodeKeyBytes(k.decoder, keys, k.queued);
  FlushKeyBytes(k.decoder, k.queued);
  k.ended = true;
  k.isTerminal = false;
}

void KeyboardFromFd(Keyboard& k, int fd) {
  k.fd = fd;
  k.queued.clear();
  k.decoder = KeyDecoder{};
  k.ended = false;
  k.pollCountdown = 0;
  k.lastPollMicros = 0;
  k.isTerminal = ::isatty(fd) == 1;
  if (k.isTerminal) EnterRawMode(fd);
}

void KeyboardRestoreTerminalMode() {
  if (savedModeFd >= 0) ::tcsetattr(savedModeFd, TCSANOW, &savedMode);
}

void KeyboardReenterRawMode() {
  if (savedModeFd >= 0) ::tcsetattr(savedModeFd, TCSANOW, &rawMode);
}

void KeyboardStop(Keyboard& k) {
  if (!k.isTerminal) return;
  KeyboardRestoreTerminalMode();
  if (savedModeFd == k.fd) savedModeFd = -1;  // nothing is left to restore
}

namespace {

// Reads what the source has; false when nothing came.
bool ReadSource(Keyboard& k, int waitMillis) {
  struct pollfd source {};
  source.fd = k.fd;
  source.events = POLLIN;
  int ready = ::poll(&source, 1, waitMillis);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
  char bytes[4096];
  ssize_t count = ready < 0 ? -1 : ::read(k.fd, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (count <= 0) {
    k.ended = true;
    return false;
  }
  if (k.isTerminal)
    for (ssize_t i = 0; i < count; ++i)
      if (bytes[i] == 127) bytes[i] = 8;  // the Backspace key of a terminal
  bool wasPending = KeyBytesPending(k.decoder);
  DecodeKeyBytes(k.decoder, std::string_view(bytes, size_t(count)), k.queued);
  if (KeyBytesPending(k.decoder) && !wasPending) k.pendingSinceMicros = MonotonicMicros();
  return true;
}

}  // namespace

void KeyboardLook(Keyboard& k, int waitMillis) {
  if (k.fd >= 0 && !k.ended) {
    if (KeyBytesPending(k.decoder) && (waitMillis < 0 || waitMillis > kFollowMillis))
      waitMillis = kFollowMillis;
    ReadSource(k, waitMillis);
  }
  if (KeyBytesPending(k.decoder) &&
      (k.fd < 0 || k.ended || MonotonicMicros() - k.pendingSinceMicros >= kFollowMillis * 1000))
    FlushKeyBytes(k.decoder, k.queued);
}

long long MonotonicMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
