#include "site/routines_page.h"

#include <algorithm>
#include <numeric>

#include "calls/call_graph.h"
#include "site/site_facts.h"
#include "site/site_frame.h"
#include "site/site_paths.h"

namespace site {

namespace {

void AppendCallers(std::string& out, const SiteFacts& facts, int definition,
                   const HtmlCharset& charset) {
  const std::vector<int>& callers = facts.callersOf[size_t(definition)];
  if (callers.empty()) {
    out += "<span class=\"dim\">not called</span>";
    return;
  }
  for (size_t i = 0; i < callers.size(); ++i) {
    const MapCallView call = facts.map.calls[size_t(callers[i])];
    if (i > 0) out += ", ";
    AppendLink(out, Href(kRoutinesPage, facts.pages[size_t(call.file)], LineId(call.sourceLine)),
               facts.PathOf(call.file) + ":" + std::to_string(call.sourceLine), charset);
  }
}

}  // namespace

void WriteRoutinesPage(const SiteFacts& facts, const HtmlCharset& charset,
                       const std::string& folder) {
  const RunMap& map = facts.map;
  std::vector<int> order(map.definitions.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::string> keys;
  for (const MapDefinition& def : map.definitions) keys.push_back(UpperName(def.name));
  std::stable_sort(order.begin(), order.end(),
                   [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
  std::string out;
  PageFile file(folder, kRoutinesPage);
  StartPage(out, kRoutinesPage, "Procedures and functions", charset);
  out += "<h1>Procedures and functions</h1>\n<table>\n";
  out += "<tr><th>Name</th><th>Kind</th><th>Defined</th><th>Called from</th></tr>\n";
  for (int d : order) {
    const MapDefinition& def = map.definitions[size_t(d)];
    out += "<tr id=\"r" + std::to_string(d) + "\"><td>";
    AppendLink(out, facts.DefinitionHref(kRoutinesPage, d), facts.Spelling(d), charset);
    out += std::string("</td><td>") + (def.kind == MapKind::function ? "function" : "procedure") +
           "</td><td>";
    AppendLink(out, facts.DefinitionHref(kRoutinesPage, d),
               facts.PathOf(def.file) + ":" + std::to_string(def.sourceLine), charset);
    out += "</td><td>";
    AppendCallers(out, facts, d, charset);
    out += "</td></tr>\n";
    file.WriteIfFull(out);
  }
  out += "</table>\n";
  EndPage(out, kRoutinesPage);
  file.Write(out);
  file.Close();
}

}  // namespace site
