// The terminal backend (not built yet).
#include "platform/terminal.h"

void TerminalStart(Terminal&) {}
void TerminalPresent(Terminal&, const Console&) {}
void TerminalPresentNow(Terminal&, const Console&) {}
void TerminalStop(Terminal&, const Console&) {}
