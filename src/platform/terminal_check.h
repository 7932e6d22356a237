// What the interactive program needs of its terminal: a type that can place the cursor and at
// least 80 x 25 characters.
#pragma once

#include <string>

constexpr int kNeededRows = 25, kNeededColumns = 80;

// Why the terminal on standard output cannot show the screen ("TERM is not set", "TERM=dumb
// cannot place the cursor"); empty when it can. Reads TERM and the terminfo database.
std::string TerminalTypeProblem();
// The size of the terminal on standard output; false when it has none.
bool TerminalSize(int& rows, int& columns);
