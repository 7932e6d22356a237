// A small application of three files for tests that follow a run through its called files: the
// main program DOes SUB with a parameter, names UTILS as its procedure file, calls the
// procedure PROC1 and the user function TWICE in an expression.
#pragma once

// Writes MAIN.PRG, SUB.PRG and UTILS.PRG into the current folder.
void WriteCallingApplication();
