// Program entry: without arguments the interactive program, with them one batch run. Sets up
// the machine, runs, and ends with the run's exit status, the terminal restored on every way
// out.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lsp/server.h"
#include "platform/exit_cleanup.h"
#include "platform/io_error.h"
#include "platform/message.h"
#include "platform/settings.h"
#include "platform/terminal_check.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "state/run_state.h"

// Leaves the terminal as it was found; the last screen is copied out after a finished run.
static void StopMachine(Machine& machine, bool printScreen) {
  machine.terminal.printScreenAtExit = printScreen;
  TerminalStop(machine.terminal, machine.console);
  KeyboardStop(machine.keyboard);
}

// What the message of a failed run adds when its print job was cancelled.
static std::string CancelledText(bool cancelled) {
  return cancelled ? "; the print job was cancelled" : "";
}

// Runs `run` and turns the ways a run ends into the exit status.
template <typename Run>
static int Finish(RunState& rs, Run run) {
  Machine& machine = rs.machine;
  int status = 0;
  try {
    status = run();
  } catch (const RunEnd& end) {
    DiscardTextWriter(rs.files.listingFile);  // closed already unless nothing was written
    StopMachine(machine, false);
    return end.status;
  } catch (const RuntimeError& error) {
    bool cancelled = EndRunAfterError(rs);
    StopMachine(machine, false);
    WriteMessage(error.fileName, RuntimeErrorText(error) + CancelledText(cancelled));
    return error.code;
  } catch (const std::exception& error) {
    bool cancelled = EndRunAfterError(rs);
    StopMachine(machine, false);
    WriteMessage("", std::string("Runtime error 255: ") + error.what() + CancelledText(cancelled));
    return 255;
  } catch (...) {
    bool cancelled = EndRunAfterError(rs);
    StopMachine(machine, false);
    WriteMessage("", "Runtime error 255" + CancelledText(cancelled));
    return 255;
  }
  DiscardTextWriter(rs.files.listingFile);  // an output left open was not completed
  StopMachine(machine, status == 0 && !rs.flags.abortRequested);
  return status;
}

constexpr int kCannotStart = 2;
const char kBatchHint[] = "; a batch run (quillon MAIN) needs none";

// Keys there must be: standard input open, and a pipe or file that holds at least one byte.
static bool KeysAreThere(Keyboard& keyboard) {
  if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {
    WriteMessage("", std::string("standard input is closed: the interactive program reads its "
                                 "keys there") +
                         kBatchHint);
    return false;
  }
  if (keyboard.isTerminal) return true;
  while (keyboard.queued.empty() && !keyboard.ended) KeyboardLook(keyboard, -1);
  if (!keyboard.queued.empty()) return true;
  WriteMessage("", std::string("standard input holds no keys: the interactive program reads "
                               "its keys there") +
                       kBatchHint);
  return false;
}

// With the keys on a terminal, the screen must be drawn on one that can place the cursor and
// has 80 x 25 characters; a smaller one is waited for to grow (ESC or q gives up). False, with
// one line said, when the program cannot run.
static bool ScreenIsUsable(Keyboard& keyboard) {
  if (!keyboard.isTerminal) return true;  // keys from a pipe or file: nobody looks
  if (!::isatty(STDOUT_FILENO)) {
    WriteMessage("", std::string("standard output is not a terminal: the interactive program "
                                 "draws its screen there") +
                         kBatchHint);
    return false;
  }
  if (std::string problem = TerminalTypeProblem(); !problem.empty()) {
    WriteMessage("", problem +
                         ": the interactive program needs a terminal that can place the "
                         "cursor" +
                         kBatchHint);
    return false;
  }
  bool told = false;
  for (;;) {
    int rows = 0, columns = 0;
    if (!TerminalSize(rows, columns) || (rows >= kNeededRows && columns >= kNeededColumns))
      return true;
    if (!told) {
      WriteMessage("", "the terminal has " + std::to_string(columns) + " x " +
                           std::to_string(rows) +
                           " characters: the interactive program needs 80 x 25; make it larger "
                           "or press ESC" +
                           kBatchHint);
      told = true;
    }
    KeyboardLook(keyboard, 200);
    while (!keyboard.queued.empty()) {
      uint8_t key = keyboard.queued.front();
      keyboard.queued.pop_front();
      if (key == 27 || key == 'q' || key == 'Q' || key == 3 || key == 4) return false;
    }
    if (keyboard.ended) return false;
  }
}

static int RunInteractive(RunState& rs) {
  Machine& machine = rs.machine;
  KeyboardFromFd(machine.keyboard, STDIN_FILENO);
  if (!KeysAreThere(machine.keyboard) || !ScreenIsUsable(machine.keyboard)) {
    KeyboardStop(machine.keyboard);
    return kCannotStart;
  }
  TerminalStart(machine.terminal);
  // The pauses are for the eye: with no screen drawn there is nothing to wait for.
  machine.realDelays = machine.terminal.active;
  machine.screenShown = machine.terminal.active;
  rs.screen.savedScreenMode = machine.console.screenMode;
  rs.screen.savedTextAttr = machine.console.textAttr;
  return Finish(rs, [&rs] {
    RunProgram(rs);
    return 0;
  });
}

// No keys (nothing can end the run early), no screen: at most the progress line on a terminal.
static int RunFromCommandLine(RunState& rs, const BatchSettings& settings) {
  Machine& machine = rs.machine;
  KeyboardFromScript(machine.keyboard, "");
  TerminalStartProgress(machine.terminal, STDERR_FILENO);
  InstallCleanupOnSignals();
  machine.screenShown = machine.terminal.progressFd >= 0;
  rs.screen.savedScreenMode = machine.console.screenMode;
  rs.screen.savedTextAttr = machine.console.textAttr;
  return Finish(rs, [&rs, &settings] { return RunBatch(rs, settings); });
}

// `quillon lsp`: the language server on standard input and output. Only protocol messages may
// reach the client, so standard output is kept for them and anything else written there goes
// to standard error.
static int RunLanguageServerOnStdio() {
  std::signal(SIGPIPE, SIG_IGN);
  int protocolFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (protocolFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    WriteMessage("", "standard output cannot be kept for the language server");
    return 2;
  }
  return lsp::RunLanguageServer(STDIN_FILENO, protocolFd);
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "lsp") return RunLanguageServerOnStdio();
  CommandLine commandLine = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (commandLine.action) {
    case CommandLine::Action::help:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::error:
      WriteMessage("", commandLine.error);
      return 2;
    default:
      break;
  }
  if (std::optional<SettingProblem> problem = CheckSettings()) {
    WriteMessage(problem->variable, problem->message);
    return 2;
  }
  auto rs = std::make_unique<RunState>();
  if (commandLine.action == CommandLine::Action::interactive) {
    // The menu has no free line for it: the interactive program takes it from the environment.
    const char* name = std::getenv("QUILLON_DIALECT");
    rs->dialect = name == nullptr || *name == 0 ? &DbaseDialect() : FindDialect(name);
    if (rs->dialect == nullptr) {
      WriteMessage("QUILLON_DIALECT",
                   std::string("not a dialect (dbase, foxpro or clipper): ") + name);
      return 2;
    }
  }
  ArenaConfigure(rs->machine.memory);
  ClockConfigure(rs->machine.clock);
  if (commandLine.action == CommandLine::Action::batch) {
    const int status = RunFromCommandLine(*rs, commandLine.settings);
    // The run's tables go with the process: freeing their millions of pieces one by one would
    // cost more than the run's last pages, and grow faster than the run.
    static RunState* leftToTheExit = rs.release();
    (void)leftToTheExit;
    return status;
  }
  return RunInteractive(*rs);
}
