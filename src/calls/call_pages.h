// The call tree and the checks as pages of the dos and text outputs, after the indexes and
// before the totals, with the report pages' headings.
//
// The rows are laid out by pure functions (one text per row, without line ends), so that the
// layout can be checked from a record alone; `WriteCallPages` writes them on pages.
#pragma once

#include <string>
#include <vector>

#include "calls/call_graph.h"

struct RunState;

// A list of the reports: a title, a column heading and its rows. A list that goes on over a
// page break repeats its title with " (cont.)" and its heading.
struct CallPageList {
  std::string title;
  std::string heading;
  std::vector<std::string> rows;
};

// "Call Tree" and "Called By".
std::vector<CallPageList> CallTreeLists(const RunMap& map, const CallReport& report);
// "Calls Whose Target Is Missing", "Procedures And Functions Never Called", "Names Defined More
// Than Once", "Names Used Only Once".
std::vector<CallPageList> CheckLists(const RunMap& map, const CallReport& report);

// Writes the reports the options ask for (call tree, checks), each starting on a new page.
void WriteCallPages(RunState& rs);
