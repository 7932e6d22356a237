// Pages and headings of the output (the listing and every report after it), and the
// "End of Procedure " separator between procedures.
#pragma once

struct RunState;

void NewPage(RunState& rs);
void WritePageHeading(RunState& rs);
void WriteHeadingOnce(RunState& rs);
void WriteEndOfProcedure(RunState& rs, bool atFileEnd);
