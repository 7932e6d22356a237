// The dos output of a run made with --no-pages and --printer=none, read back: the listing
// lines by number, the cross reference's names with their references, the numeric index of
// procedures. For tests that hold other outputs against the report.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The output as lines, CR LF dropped.
std::vector<std::string> Lines(const std::string& bytes);

struct DosReport {
  std::map<long, std::string> listing;  // listing line number -> statement text
  // Each name with its references, negative where the report marks them "*".
  std::vector<std::pair<std::string, std::vector<int32_t>>> xref;
  std::vector<std::pair<long, long>> numericIndex;  // begin and end of each procedure row
};

DosReport ReadDosReport(const std::string& bytes);
