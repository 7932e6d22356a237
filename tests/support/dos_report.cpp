// Reading back the dos output of a run for tests.
#include "support/dos_report.h"

#include <regex>
#include <sstream>

// The dos output as lines, CR LF dropped.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    // getline removes the LF but leaves the CR. The empty test must come first, since back() needs
    // at least one character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Reads the dos output of a run made with --no-pages and --printer=none.
DosReport ReadDosReport(const std::string& bytes) {
  DosReport r;
  static const std::regex listed(R"(^ *(\d+) :.. *-?\d+ (.*)$)");
  static const std::regex named(R"(^     (\S+) +(.*)$)");
  // Six or more blanks mark a continuation row. A name row has exactly five, so its \S+ fails on
  // the sixth blank and the two patterns cannot both match.
  static const std::regex more(R"(^ {6,}(\d+[ *].*)$)");
  static const std::regex row(R"(^ +(\d+) +(\d*) +(\S+) +\S+ +(Procedure|Function) *(Sub)?$)");
  static const std::regex number(R"((\d+)(\*?))");
  enum { listing, xref, rest } part = listing;
  // References go to the name added last, so a name must be pushed before its rows are read. The
  // text "12* 15" adds -12 and then 15.
  auto addRefs = [&](const std::string& text) {
    for (std::sregex_iterator m(text.begin(), text.end(), number), end; m != end; ++m) {
      int32_t line = int32_t(std::stol((*m)[1]));
      r.xref.back().second.push_back((*m)[2].length() ? -line : line);
    }
  };
  std::smatch m;
  for (const std::string& line : Lines(bytes)) {
    if (part == listing && std::regex_match(line, m, listed)) {
      r.listing[std::stol(m[1])] = m[2];
    } else if (part != rest && std::regex_match(line, m, named)) {
      part = xref;
      r.xref.push_back({m[1], {}});
      addRefs(m[2]);
    } else if (part == xref && std::regex_match(line, m, more)) {
      // A long list of references continues the same name instead of starting a new one.
      addRefs(m[1]);
    } else if (part == xref || (part == listing && line.find("Sort of") != std::string::npos)) {
      // The part never moves back. The first line that fits neither cross-reference pattern ends
      // that part, and a "Sort of" heading ends the listing when no name row came before it.
      part = rest;
    }
    // Stops before the alphabetic index, whose rows would otherwise be added to the numeric ones.
    if (part == rest && line.find("Alphabetic Sort") != std::string::npos) break;
    if (part == rest && std::regex_match(line, m, row))
      r.numericIndex.push_back({std::stol(m[1]), m[2].length() ? std::stol(m[2]) : 0});
  }
  return r;
}
