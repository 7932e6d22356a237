// The two fixed screens that open a run (the banner and the processing screen) and the key
// choice of the prompts and the menu. The services every pass uses live in common/.
#pragma once

#include <string_view>

#include "common/abort_key.h"
#include "common/run_services.h"
#include "common/status_rows.h"
#include "state/run_state.h"

// Clears the screen and writes the three banner lines; changes only the console.
void ShowBanner(RunState& rs);
// Clears the screen and draws the notice, the title bar and the status rows with the input
// and output names (names.inputName, names.outputName).
void ShowProcessingScreen(RunState& rs);
// Reads keys without echo, upper-cased, until one of `choices`. ESC gives up the run: it
// returns 0 with abortRequested set (at the end of the key input every wait ends this way).
uint8_t ReadChoice(RunState& rs, std::string_view choices);
