// What the pages of the application's site need to know across files, worked out once from
// the record of the run (the language reading's facts: files, definitions, calls and names
// with their places) and the analysis of its calls: for each file its definitions and calls,
// for each call where it leads, for each definition who calls it, and which page holds the
// entry of each name. It holds indexes into the record, not text: the program text of a page
// is read again when that page is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calls/call_graph.h"
#include "map/run_map.h"

namespace site {

struct SiteFacts {
  const RunMap& map;
  CallReport report;
  std::vector<std::string> pages;               // of each file of the record
  std::vector<std::vector<int>> definitionsOf;  // of each file, into map.definitions, by line
  std::vector<std::vector<int>> callsOf;        // of each file, into map.calls, by line
  std::vector<std::vector<int>> callersOf;      // of each definition, into map.calls
  // Where each call leads: a file's line (file -1: nowhere; kMissingTarget: the checks' list
  // of missing targets). 8 bytes a call.
  struct Target {
    int32_t file = -1;
    int32_t line = 0;
  };
  static constexpr int32_t kMissingTarget = -2;
  std::vector<Target> callTargets;
  std::unordered_map<std::string, int> nameIndex;  // a cross-reference name -> map.names

  explicit SiteFacts(const RunMap& record);

  // The path of a file as on disk, relative to the application's folder.
  const std::string& PathOf(int file) const;
  // The page and fragment of a definition's line, as an href from `from`.
  std::string DefinitionHref(std::string_view from, int definition) const;
  std::string CallHref(std::string_view from, int call) const;
  // The href of a name's entry from `from`; "" when the name has none.
  std::string NameHref(std::string_view from, std::string_view upperName) const;
  // The name of a definition as the file spells it.
  const std::string& Spelling(int definition) const;
};

// The names page that holds a name's entry: "names-A.html" for the names that begin with A
// (in any case), "names-_.html" for those that begin with no letter.
std::string NamesPageOf(std::string_view name);
// The id of a name's entry on its page.
std::string NameId(std::string_view upperName);

}  // namespace site
