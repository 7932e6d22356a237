#include "site/search_index.h"

#include "site/site_facts.h"
#include "site/site_frame.h"
#include "site/site_paths.h"

namespace site {

std::string ScriptString(std::string_view bytes, const CodePage& programText) {
  static const char kHex[] = "0123456789abcdef";
  std::string s = "\"";
  for (unsigned char b : bytes) {
    if (b < 0x20 || b == '"' || b == '\\' || b == '<' || b == '>' || b == '&' || b == 0x7f) {
      s += "\\u00";
      s += kHex[b >> 4];
      s += kHex[b & 15];
      continue;
    }
    const CodePage::Entry& e = programText.entries[b];
    s.append(e.bytes, e.length);
  }
  return s + "\"";
}

namespace {

void AddEntry(std::string& out, std::string_view kind, std::string_view name, std::string_view href,
              std::string_view where, const CodePage& programText) {
  out += "[\"";
  out += kind;
  out += "\",";
  out += ScriptString(name, programText);
  out += ",";
  out += ScriptString(href, programText);
  out += ",";
  out += ScriptString(where, programText);
  out += "],\n";
}

// The last entry takes no comma, so that the array is JSON too.
void EndEntries(std::string& out) {
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, ",\n") == 0) out.erase(out.size() - 2, 1);
}

}  // namespace

std::string SearchIndexScript(const SiteFacts& facts, const CodePage& programText) {
  const RunMap& map = facts.map;
  std::string out = "var QUILLON_SEARCH=[\n";
  for (size_t f = 0; f < map.files.size(); ++f)
    AddEntry(out, "file", facts.PathOf(int(f)), UrlPath(facts.pages[f]),
             std::to_string(map.files[f].sourceLines) + " lines", programText);
  for (size_t d = 0; d < map.definitions.size(); ++d) {
    const MapDefinition& def = map.definitions[d];
    AddEntry(out, def.kind == MapKind::function ? "function" : "procedure", facts.Spelling(int(d)),
             facts.DefinitionHref(kOverviewPage, int(d)),
             facts.PathOf(def.file) + ":" + std::to_string(def.sourceLine), programText);
  }
  for (const MapName& name : map.names)
    AddEntry(out, "name", name.name, facts.NameHref(kOverviewPage, name.name),
             std::to_string(name.refCount) + (name.refCount == 1 ? " use" : " uses"), programText);
  EndEntries(out);
  out += "];\n";
  return out;
}

}  // namespace site
