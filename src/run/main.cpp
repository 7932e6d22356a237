// Program entry: sets up the machine, runs the program, and ends with the run's exit status,
// the terminal restored on every way out.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/io_error.h"
#include "run/run_sequence.h"
#include "run/run_state.h"

// Leaves the terminal as it was found; the last screen is copied out after a finished run.
static void StopMachine(Machine& machine, bool printScreen) {
  machine.terminal.printScreenAtExit = printScreen;
  TerminalStop(machine.terminal, machine.console);
  KeyboardStop(machine.keyboard);
}

int main() {
  auto rs = std::make_unique<RunState>();
  Machine& machine = rs->machine;
  ArenaConfigure(machine.memory);
  ClockConfigure(machine.clock);
  machine.realDelays = true;
  KeyboardFromFd(machine.keyboard, STDIN_FILENO);
  TerminalStart(machine.terminal);
  rs->screen.savedScreenMode = machine.console.screenMode;
  rs->screen.savedTextAttr = machine.console.textAttr;

  try {
    RunProgram(*rs);
  } catch (const RunEnd& end) {
    StopMachine(machine, false);
    return end.status;
  } catch (const RuntimeError& error) {
    EndRunAfterError(*rs);
    StopMachine(machine, false);
    std::fprintf(stderr, "%s\n", RuntimeErrorText(error).c_str());
    return error.code;
  } catch (const std::exception& error) {
    StopMachine(machine, false);
    std::fprintf(stderr, "Runtime error 255: %s\n", error.what());
    return 255;
  } catch (...) {
    StopMachine(machine, false);
    std::fprintf(stderr, "Runtime error 255\n");
    return 255;
  }
  StopMachine(machine, !rs->flags.abortRequested);
  return 0;
}
