// The terminal backend: the console grid drawn with ncursesw on the alternate screen, in the
// sixteen DOS colours as far as the terminal has them; the terminal restored on every way out.
#define NCURSES_WIDECHAR 1
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exit_cleanup.h"
#include "platform/keyboard.h"

constexpr long long kMicrosPerDraw = 33000;       // about 30 draws a second at most
constexpr long long kMicrosPerProgress = 250000;  // the progress line: 4 times a second

// Curses and signal handlers are process-wide: this is the state the handlers need.
static SCREEN* cursesScreen = nullptr;
static volatile sig_atomic_t cursesRunning = 0;
static volatile sig_atomic_t resizePending = 0;
static bool utf8Output = false;

static void EndOnSignal(int signal) {
  if (cursesRunning) {
    cursesRunning = 0;
    endwin();
  }
  KeyboardRestoreTerminalMode();
  CleanupNow();  // once the screen is back, so that its message can be read
  std::signal(signal, SIG_DFL);
  std::raise(signal);  // delivered when the handler returns: the exit status tells the signal
}

static void NoteResize(int) {
  resizePending = 1;
}

// Ctrl-Z: the shell gets its terminal back while the program is stopped; when it goes on, the
// key input is raw again and the next draw repaints the whole screen.
static void StopOnSignal(int signal) {
  int savedErrno = errno;
  if (cursesRunning) endwin();
  KeyboardRestoreTerminalMode();
  std::signal(signal, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal);
  std::raise(signal);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the program stops here until it is continued
  struct sigaction action {};
  action.sa_handler = StopOnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  KeyboardReenterRawMode();
  resizePending = 1;
  errno = savedErrno;
}

// A safety net for an exit that does not pass through TerminalStop.
static void RestoreAtExit() {
  if (cursesRunning) {
    cursesRunning = 0;
    endwin();
  }
  KeyboardRestoreTerminalMode();
}

static void InstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RestoreAtExit);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  struct sigaction action {};
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  action.sa_handler = NoteResize;
  sigaction(SIGWINCH, &action, nullptr);
  struct sigaction old {};
  sigaction(SIGTSTP, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;
  action.sa_handler = StopOnSignal;
  sigaction(SIGTSTP, &action, nullptr);
}

static bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The screen is drawn in UTF-8: the user's locale when it is UTF-8, else C.UTF-8.
static void ChooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  utf8Output = LocaleIsUtf8();
}

// DOS colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, grey) in curses order.
static const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                       COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

static void SetUpColours(Terminal& t) {
  t.colourMode = 0;
  // NO_COLOR (set and not empty): what colour marks is shown in reverse video instead.
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour && *noColour) return;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    t.colourMode = 2;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(short(1 + bg * 16 + fg), short(kCursesColour[fg & 7] + (fg & 8)),
                  kCursesColour[bg]);
  } else if (COLOR_PAIRS >= 65) {
    t.colourMode = 1;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        init_pair(short(1 + bg * 8 + fg), kCursesColour[fg], kCursesColour[bg]);
  }
}

static void CursesLook(const Terminal& t, uint8_t attr, attr_t& look, short& pair) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  look = A_NORMAL;
  pair = 0;
  switch (t.colourMode) {
    case 2:
      pair = short(1 + bg * 16 + fg);
      break;
    case 1:
      pair = short(1 + bg * 8 + (fg & 7));
      if (fg >= 8) look = A_BOLD;
      break;
    default:
      if (bg != 0) look |= A_REVERSE;
      if (fg >= 8) look |= A_BOLD;
  }
}

static wchar_t ShownCharacter(uint8_t byte) {
  if (utf8Output) return wchar_t(Cp437ToUnicode(byte));
  return byte >= 32 && byte < 127 ? wchar_t(byte) : L'?';
}

static void FitNewSize() {
  resizePending = 0;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
}

static void Draw(Terminal& t, const Console& c) {
  int rows = LINES < kScreenRows ? LINES : kScreenRows;
  int columns = COLS < kScreenColumns ? COLS : kScreenColumns;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = c.cells[size_t((row - 1) * kScreenColumns + column - 1)];
      wchar_t text[2] = {ShownCharacter(cell.ch), L'\0'};
      attr_t look;
      short pair;
      CursesLook(t, cell.attr, look, pair);
      cchar_t shown;
      setcchar(&shown, text, look, pair, nullptr);
      mvadd_wch(row - 1, column - 1, &shown);  // the bottom right cell reports ERR: harmless
    }
  }
  if (c.cursorRow <= rows && c.cursorColumn <= columns) move(c.cursorRow - 1, c.cursorColumn - 1);
  if (c.bells > t.rungBells) beep();
  t.rungBells = c.bells;
  refresh();
  t.drawnChanges = c.changes;
  t.lastDrawMicros = MonotonicMicros();
}

void TerminalStart(Terminal& t) {
  if (t.active) return;
  InstallSignalHandlers();
  if (!isatty(STDOUT_FILENO)) return;
  const char* type = std::getenv("TERM");
  if (!type || !*type) return;
  ChooseUtf8Locale();
  cursesScreen = newterm(type, stdout, stdin);
  if (!cursesScreen) return;
  cursesRunning = 1;
  t.active = true;
  noecho();
  nonl();
  typeahead(-1);  // keys waiting (a pipe full of them) must not hold back the drawing
  SetUpColours(t);
  t.drawnChanges = ~0ull;
  t.lastDrawMicros = 0;
}

void TerminalPresentNow(Terminal& t, const Console& c) {
  if (!t.active) return;
  bool resized = resizePending != 0;
  if (resized) FitNewSize();
  if (!resized && c.changes == t.drawnChanges && c.bells == t.rungBells) return;
  Draw(t, c);
}

// Runs of blanks shortened to two, blanks at either end dropped.
static std::string Compacted(std::string_view bytes) {
  std::string text;
  size_t blanks = 0;
  for (char ch : bytes) {
    if (ch == ' ' || ch == '\0') {
      ++blanks;
      continue;
    }
    if (!text.empty() && blanks > 0) text.append(blanks > 1 ? 2 : 1, ' ');
    blanks = 0;
    text += ch;
  }
  return text;
}

std::string ProgressLine(const Console& c, int width) {
  std::string line = Compacted(ConsoleRowText(c, 24));
  if (line.rfind("Reading", 0) == 0 && line.find("Include File Name:") == std::string::npos)
    line += "  " + Compacted(ConsoleRowText(c, 23).substr(0, 34));  // the main program's name
  if (width > 0 && line.size() > size_t(width)) line.resize(size_t(width));
  return Cp437ToUtf8(line);
}

static void WriteProgress(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;  // the display is a courtesy: a failing terminal is left alone
    done += size_t(n);
  }
}

static int ProgressWidth(int fd) {
  struct winsize size {};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return kScreenColumns - 1;
}

static void ShowProgress(Terminal& t, const Console& c) {
  long long now = MonotonicMicros();
  if (now - t.lastDrawMicros < kMicrosPerProgress) return;
  t.lastDrawMicros = now;
  std::string line = ProgressLine(c, ProgressWidth(t.progressFd));
  if (line.empty() || line == t.progressShown) return;
  t.progressShown = line;
  WriteProgress(t.progressFd, "\r" + line + "\x1b[K");
}

// The first line shows after the first quarter second: a short run shows nothing.
void TerminalStartProgress(Terminal& t, int fd) {
  if (!isatty(fd)) return;
  t.progressFd = fd;
  t.lastDrawMicros = MonotonicMicros();
}

void TerminalPresent(Terminal& t, const Console& c) {
  if (t.progressFd >= 0) ShowProgress(t, c);
  if (!t.active) return;
  if (MonotonicMicros() - t.lastDrawMicros < kMicrosPerDraw) return;
  TerminalPresentNow(t, c);
}

std::string ConsolePlainText(const Console& c) {
  std::string text;
  size_t kept = 0;  // length of the text up to the last row that is not empty
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string bytes = ConsoleRowText(c, row);
    size_t end = bytes.find_last_not_of(std::string_view(" \0", 2));
    bytes.resize(end == std::string::npos ? 0 : end + 1);
    text += Cp437ToUtf8(bytes);
    text += '\n';
    if (!bytes.empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

void TerminalStop(Terminal& t, const Console& c) {
  if (t.progressFd >= 0) {
    if (!t.progressShown.empty()) WriteProgress(t.progressFd, "\r\x1b[K");
    t.progressFd = -1;
    t.progressShown.clear();
  }
  if (!t.active) return;
  t.active = false;
  cursesRunning = 0;
  endwin();
  delscreen(cursesScreen);
  cursesScreen = nullptr;
  t.lastScreenText = ConsolePlainText(c);
  if (!t.printScreenAtExit) return;
  std::fwrite(t.lastScreenText.data(), 1, t.lastScreenText.size(), stdout);
  std::fflush(stdout);
}
