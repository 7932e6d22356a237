// Program entry: sets up the machine, runs the program, and ends with the run's exit status,
// the terminal restored on every way out.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/io_error.h"
#include "run/run_sequence.h"
#include "run/run_state.h"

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

  int status = 0;
  try {
    RunProgram(*rs);
  } catch (const RunEnd& end) {
    status = end.status;
  } catch (const RuntimeError& error) {
    TerminalStop(machine.terminal, machine.console);
    std::fprintf(stderr, "%s\n", RuntimeErrorText(error).c_str());
    return error.code;
  }
  TerminalStop(machine.terminal, machine.console);
  return status;
}
