// Program entry: without arguments the interactive program, with them one batch run. Sets up
// the machine, runs, and ends with the run's exit status, the terminal restored on every way
// out.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/exit_cleanup.h"
#include "platform/io_error.h"
#include "platform/message.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "run/run_state.h"

// Leaves the terminal as it was found; the last screen is copied out after a finished run.
static void StopMachine(Machine& machine, bool printScreen) {
  machine.terminal.printScreenAtExit = printScreen;
  TerminalStop(machine.terminal, machine.console);
  KeyboardStop(machine.keyboard);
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
    EndRunAfterError(rs);
    StopMachine(machine, false);
    WriteMessage(error.fileName, RuntimeErrorText(error));
    return error.code;
  } catch (const std::exception& error) {
    EndRunAfterError(rs);
    StopMachine(machine, false);
    WriteMessage("", std::string("Runtime error 255: ") + error.what());
    return 255;
  } catch (...) {
    EndRunAfterError(rs);
    StopMachine(machine, false);
    WriteMessage("", "Runtime error 255");
    return 255;
  }
  DiscardTextWriter(rs.files.listingFile);  // an output left open was not completed
  StopMachine(machine, status == 0 && !rs.flags.abortRequested);
  return status;
}

static int RunInteractive(RunState& rs) {
  Machine& machine = rs.machine;
  KeyboardFromFd(machine.keyboard, STDIN_FILENO);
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

int main(int argc, char** argv) {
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
  auto rs = std::make_unique<RunState>();
  if (commandLine.action == CommandLine::Action::interactive) {
    // The menu has no free line for it: the interactive program takes it from the environment.
    const char* name = std::getenv("QUILLON_DIALECT");
    rs->dialect = name == nullptr || *name == 0 ? &DbaseDialect() : FindDialect(name);
    if (rs->dialect == nullptr) {
      std::fprintf(stderr, "quillon: QUILLON_DIALECT=%s is no dialect (dbase, foxpro or clipper)\n",
                   name);
      return 2;
    }
  }
  ArenaConfigure(rs->machine.memory);
  ClockConfigure(rs->machine.clock);
  if (commandLine.action == CommandLine::Action::batch)
    return RunFromCommandLine(*rs, commandLine.settings);
  return RunInteractive(*rs);
}
