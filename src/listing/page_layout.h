// Pages and headings of the output (the listing and every report after it).
#pragma once

struct RunState;

void NewPage(RunState& rs);
void WritePageHeading(RunState& rs);
void WriteHeadingOnce(RunState& rs);
