/*
 * Works out once, in the constructor, the tables that tie files, definitions, calls and names
 * together; the href methods then only look up a target and turn it into page and fragment. The
 * record is held by reference and the tables are indexes into it, so it must outlive the facts and
 * keep its order.
 */
#include "site/site_facts.h"

#include <algorithm>

#include "html/html_text.h"
#include "site/site_paths.h"

namespace site {

namespace {

// Indexes 0 .. n-1 of the record's items in file order, then by line and column.
template <typename Items>  // the record's definitions or calls
std::vector<std::vector<int>> ByFile(const Items& items, size_t files) {
  std::vector<std::vector<int>> of(files);
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    // An item whose file is no index of the record goes into no list, so the lists together may
    // hold fewer items than the record.
    if (item.file >= 0 && size_t(item.file) < files) of[size_t(item.file)].push_back(int(i));
  }
  for (std::vector<int>& list : of)
    std::stable_sort(list.begin(), list.end(), [&items](int a, int b) {
      const auto &x = items[size_t(a)], &y = items[size_t(b)];
      return x.sourceLine != y.sourceLine ? x.sourceLine < y.sourceLine : x.column < y.column;
    });
  return of;
}

}  // namespace

SiteFacts::SiteFacts(const RunMap& record) : map(record), report(AnalyseCalls(record)) {
  for (size_t f = 0; f < map.files.size(); ++f) pages.push_back(PageOfFile(PathOf(int(f))));
  definitionsOf = ByFile(map.definitions, map.files.size());
  callsOf = ByFile(map.calls, map.files.size());
  callersOf.resize(map.definitions.size());
  // `by.calls` indexes the report's calls; `.call` leads on to the record's own numbering, which
  // callTargets uses too.
  for (const CalledBy& by : report.calledBy)
    for (int c : by.calls) callersOf[size_t(by.definition)].push_back(report.calls[size_t(c)].call);
  callTargets.resize(map.calls.size());
  for (const ResolvedCall& call : report.calls) {
    Target& target = callTargets[size_t(call.call)];
    // -2 keeps such a call apart from one that leads nowhere (-1): CallHref links it to the checks
    // page.
    if (call.kind == CallTargetKind::missing) target.file = kMissingTarget;
    if (call.target < 0) continue;
    if (call.kind == CallTargetKind::file) {
      target = Target{call.target, 1};
      continue;
    }
    const MapDefinition& def = map.definitions[size_t(call.target)];
    target = Target{def.file, int32_t(def.sourceLine)};
  }
  // SET PROCEDURE TO names a file, which is no call of the analysis.
  for (size_t c = 0; c < map.calls.size(); ++c) {
    // Only a call still at -1 is looked up, so neither a resolved target nor a missing one is
    // overwritten.
    if (map.calls[c].how != MapCallKind::setProcedure || callTargets[c].file != -1) continue;
    const int file = MapFindFile(map, map.calls[c].target);
    if (file >= 0) callTargets[c] = Target{file, 1};
  }
  // emplace keeps the first index when a name occurs twice.
  for (size_t n = 0; n < map.names.size(); ++n) nameIndex.emplace(map.names[n].name, int(n));
}

const std::string& SiteFacts::PathOf(int file) const {
  const MapFile& f = map.files[size_t(file)];
  return f.path.empty() ? f.name : f.path;
}

std::string SiteFacts::DefinitionHref(std::string_view from, int definition) const {
  const MapDefinition& def = map.definitions[size_t(definition)];
  return Href(from, pages[size_t(def.file)], LineId(def.sourceLine));
}

std::string SiteFacts::CallHref(std::string_view from, int call) const {
  const Target& target = callTargets[size_t(call)];
  if (target.file == kMissingTarget) return Href(from, "checks.html", "missing");
  if (target.file < 0) return {};
  return Href(from, pages[size_t(target.file)], LineId(target.line));
}

std::string SiteFacts::NameHref(std::string_view from, std::string_view upperName) const {
  if (!nameIndex.count(std::string(upperName))) return {};
  return Href(from, NamesPageOf(upperName), NameId(upperName));
}

const std::string& SiteFacts::Spelling(int definition) const {
  const MapDefinition& def = map.definitions[size_t(definition)];
  return def.written.empty() ? def.name : def.written;
}

std::string NamesPageOf(std::string_view name) {
  char first = name.empty() ? '_' : name.front();
  // In ASCII a small letter is 32 above its capital: 'q' (113) gives 'Q' (81), hence names-Q.html.
  // A digit, a byte above 127 or an empty name ends at names-_.html.
  if (first >= 'a' && first <= 'z') first = char(first - 32);
  if (first < 'A' || first > 'Z') first = '_';
  return std::string("names-") + first + ".html";
}

std::string NameId(std::string_view upperName) {
  return "n-" + IdText(upperName);
}

}  // namespace site
