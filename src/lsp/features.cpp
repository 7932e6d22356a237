/*
 * Turns an analysed application into the JSON answers of the language server protocol: places,
 * hover text, symbols, call hierarchy, folds, renames and diagnostics. A request with a position
 * goes through TargetOfParams, which finds the file and turns the client's column into bytes; the
 * target goes on to the model's lookups, and the places they give come back to client columns
 * through RangeOf. The call hierarchy takes two steps: items made by the first request carry the
 * data with which the later ones find their node again. Diagnostics start from the model's
 * findings, grouped by file, and their signature and JSON pass over the same hidden ones.
 */
#include "lsp/features.h"

#include <algorithm>
#include <map>

#include "lsp/locate.h"

namespace lsp {

// --- places ---------------------------------------------------------------------------------

Json RangeOf(const AppModel& model, int file, const SourcePlace& place) {
  const ModelFile& f = model.files[size_t(file)];
  // Each end is converted by itself, as the length is in bytes and a character may count
  // differently for the client. With a one-byte character before it that takes two UTF-16 units, a
  // name at byte 11 of length 5 becomes 12 to 17.
  uint32_t begin = ClientColumn(f, place.line, place.column);
  uint32_t end = ClientColumn(f, place.line, place.column + place.length);
  return Json{{"start", {{"line", place.line}, {"character", begin}}},
              {"end", {{"line", place.line}, {"character", end}}}};
}

// From the start of `beginLine` to the start of the line after `endLine`: the whole lines.
Json LineRange(const AppModel&, int, uint32_t beginLine, uint32_t endLine) {
  return Json{{"start", {{"line", beginLine}, {"character", 0}}},
              {"end", {{"line", endLine + 1}, {"character", 0}}}};
}

static Json LocationJson(const AppModel& model, const Location& l) {
  return Json{{"uri", model.files[size_t(l.file)].uri}, {"range", RangeOf(model, l.file, l.place)}};
}

static Json LocationsJson(const AppModel& model, const std::vector<Location>& found) {
  Json out = Json::array();
  for (const Location& l : found) out.push_back(LocationJson(model, l));
  return out;
}

// The file and the place in bytes that a TextDocumentPositionParams names; false when the
// file is not one of the application's.
static bool PositionOf(const AppModel& model, const Json& params, int& file, uint32_t& line,
                       uint32_t& column) {
  // The file must be looked up first: the column can only be converted against the text of its
  // line, and a negative index must not reach model.files. A missing field makes at() throw, while
  // an unknown URI just gives false.
  file = model.FileOfUri(params.at("textDocument").at("uri").get<std::string>());
  if (file < 0) return false;
  line = params.at("position").at("line").get<uint32_t>();
  column = ByteColumn(model.files[size_t(file)], line,
                      params.at("position").at("character").get<uint32_t>());
  return true;
}

static Target TargetOfParams(const AppModel& model, const Json& params) {
  int file;
  uint32_t line, column;
  // A file outside the model gives a value-initialised Target, and TargetAt is not called with a
  // negative index.
  if (!PositionOf(model, params, file, line, column)) return {};
  return TargetAt(model, file, line, column);
}

static std::string BaseName(const std::string& path) {
  // Everything after the last slash; a path without one is returned whole.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// --- definition, references ------------------------------------------------------------------

Json DefinitionLocations(const AppModel& model, const Json& params) {
  return LocationsJson(model, DefinitionsOf(model, TargetOfParams(model, params)));
}

Json ReferenceLocations(const AppModel& model, const Json& params) {
  // The option lies one level down in the params. Without a context, or without the field in it,
  // the declaration is left out.
  bool withDeclaration = params.value("/context/includeDeclaration"_json_pointer, false);
  return LocationsJson(model, ReferencesOf(model, TargetOfParams(model, params), withDeclaration));
}

// --- hover -----------------------------------------------------------------------------------

static std::string NodeName(const AppModel& model, Caller node) {
  const ModelFile& f = model.files[size_t(node.file)];
  // A negative definition stands for the file's own top level, which has no name in the source and
  // so goes by its file name.
  if (node.definition < 0) return BaseName(f.path);
  return f.facts->definitions[size_t(node.definition)].name;
}

static std::string SourceLine(const AppModel& model, int file, uint32_t line) {
  // The shared pointer holds the text until the line has been converted. The conversion is needed
  // because the text is in the model's code page, while JSON strings must be UTF-8.
  std::shared_ptr<const std::string> text = FileText(model.files[size_t(file)]);
  std::vector<uint32_t> starts = LineStartsOf(*text);
  return model.encoding->ToUtf8(LineOf(*text, starts, line));
}

// Per file, how many places name the target: "MAIN.PRG 3, PROCS.PRG 1".
static std::string CountsPerFile(const AppModel& model, const std::vector<Location>& places) {
  // The map sorts by file index, so the files come out in the model's order however the places are
  // ordered. Places in files 2, 0 and 0 give file 0 with 2, then file 2 with 1.
  std::map<int, int> counts;
  for (const Location& l : places) counts[l.file]++;
  std::string text;
  for (auto [file, n] : counts) {
    if (!text.empty()) text += ", ";
    text += BaseName(model.files[size_t(file)].path) + " " + std::to_string(n);
  }
  return text;
}

// Which mains reach a file: "reached from MAIN.PRG, UTILS.PRG", or that none does.
static std::string ReachText(const ModelFile& file) {
  // The empty list has a sentence of its own; otherwise the names are joined as they stand in
  // reachedFrom. A main can be in its own list, as in "MAIN.PRG is reached from MAIN.PRG".
  if (file.reachedFrom.empty()) return "No main reaches " + BaseName(file.path);
  std::string text = BaseName(file.path) + " is reached from ";
  for (size_t i = 0; i < file.reachedFrom.size(); ++i)
    text += (i > 0 ? ", " : "") + file.reachedFrom[i];
  return text;
}

Json Hover(const AppModel& model, const Json& params) {
  Target target = TargetOfParams(model, params);
  // A null result is how the protocol says that there is nothing to show here. Returning now also
  // means that the file looked up further down is known to be in the model.
  if (target.kind == TargetKind::none) return nullptr;
  std::string text;
  for (const Location& d : DefinitionsOf(model, target)) {
    text += "```\n" + SourceLine(model, d.file, d.place.line) + "\n```\n";
    text += BaseName(model.files[size_t(d.file)].path) + ":" + std::to_string(d.place.line + 1) +
            "\n\n";
  }
  if (target.kind == TargetKind::definition || target.kind == TargetKind::file) {
    std::vector<std::string> callers;
    for (const Location& d : DefinitionsOf(model, target)) {
      // Calls are looked up by node, not by place. For a program file the node is its top level,
      // -1; for a definition it is the index that DefinitionHolding finds from the line of its
      // name.
      Caller node{d.file, -1};
      if (target.kind == TargetKind::definition) {
        const FileFacts& facts = *model.files[size_t(d.file)].facts;
        node.definition = DefinitionHolding(facts, d.place.line);
      }
      for (const CallSite& s : CallsInto(model, node)) {
        // Callers are compared by the name shown, so one that calls several times, or calls
        // several of the definitions, is listed once, in the order first met.
        std::string name = NodeName(model, s.from);
        if (std::find(callers.begin(), callers.end(), name) == callers.end())
          callers.push_back(name);
      }
    }
    if (!callers.empty()) {
      text += "Called by:";
      for (const std::string& c : callers) text += " " + c;
      text += "\n\n";
    }
  }
  // The declaration is left out here, as its place has already been shown above; the counts are of
  // uses only.
  std::vector<Location> refs = ReferencesOf(model, target, false);
  text += "References: " + (refs.empty() ? std::string("none") : CountsPerFile(model, refs));
  int file = model.FileOfUri(params.at("textDocument").at("uri").get<std::string>());
  // When the name under the cursor is another program file, that file's mains come first and the
  // asking file's after. If it names the asking file itself, the sentence is written once.
  if (target.kind == TargetKind::file && target.file != file)
    text += "\n\n" + ReachText(model.files[size_t(target.file)]);
  text += "\n\n" + ReachText(model.files[size_t(file)]);
  // The range is that of the name under the cursor, in the asking file, not that of the
  // definition: the client marks it while the hover is open.
  return Json{{"contents", {{"kind", "markdown"}, {"value", text}}},
              {"range", RangeOf(model, file, target.place)}};
}

// --- symbols ---------------------------------------------------------------------------------

static int SymbolKind(DefinitionKind kind) {
  // These are the protocol's SymbolKind numbers, shared by the outline, the workspace search and
  // the call hierarchy.
  switch (kind) {
    case DefinitionKind::method:
      return 6;
    case DefinitionKind::classDefinition:
      return 5;
    default:
      return 12;  // a procedure is a function to the protocol
  }
}

static Json DefinitionRange(const AppModel& model, int file, const Definition& d) {
  (void)model;
  (void)file;
  uint32_t endLine = std::max(d.endLine, d.beginLine);
  return Json{{"start", {{"line", d.beginLine}, {"character", 0}}},
              {"end", {{"line", endLine + 1}, {"character", 0}}}};
}

Json DocumentSymbols(const AppModel& model, const Json& params) {
  int file = model.FileOfUri(params.at("textDocument").at("uri").get<std::string>());
  Json out = Json::array();
  if (file < 0) return out;
  const FileFacts& facts = *model.files[size_t(file)].facts;
  // A method within a class's lines is its child; anything else stands at the top.
  std::vector<Json> symbols;
  // For each definition, the index of the class that holds it, or -1 at the top. The index is the
  // same in symbols and in facts.definitions, so nothing may be skipped while symbols is filled.
  std::vector<int> parent(facts.definitions.size(), -1);
  for (size_t i = 0; i < facts.definitions.size(); i++) {
    const Definition& d = facts.definitions[i];
    Json s{{"name", d.name},
           {"kind", SymbolKind(d.kind)},
           {"range", DefinitionRange(model, file, d)},
           {"selectionRange", RangeOf(model, file, d.place)},
           {"children", Json::array()}};
    symbols.push_back(std::move(s));
    for (size_t j = 0; j < i; j++) {
      const Definition& c = facts.definitions[j];
      if (c.kind == DefinitionKind::classDefinition && d.beginLine > c.beginLine &&
          d.endLine <= c.endLine)
        parent[i] = int(j);
    }
  }
  // Backwards, so that a symbol has received all its own children before it is moved into its
  // parent. Going forwards would move a parent away first and lose what came after.
  for (size_t i = symbols.size(); i-- > 0;)
    if (parent[i] >= 0) {
      Json& children = symbols[size_t(parent[i])]["children"];
      // Children arrive last to first, so each goes in at the front to keep the order of the
      // source.
      children.insert(children.begin(), std::move(symbols[i]));
    }
  for (size_t i = 0; i < symbols.size(); i++)
    if (parent[i] < 0) out.push_back(std::move(symbols[i]));
  return out;
}

static bool ContainsLetters(const std::string& upper, const std::string& query) {
  // An empty query matches every name. Otherwise the query is raised to capitals letter by letter
  // and searched for anywhere in the name, not just at its start: "twi" and "ice" both find TWICE.
  if (query.empty()) return true;
  auto at = std::search(upper.begin(), upper.end(), query.begin(), query.end(), [](char a, char b) {
    return a == std::toupper(static_cast<unsigned char>(b));
  });
  return at != upper.end();
}

Json WorkspaceSymbols(const AppModel& model, const Json& params) {
  std::string query = params.value("query", "");
  Json out = Json::array();
  constexpr size_t kMostSymbols = 2000;  // a list the client can still show
  // The limit is tested twice: the break leaves only the current file's loop, and this condition
  // then stops the walk over the files.
  for (size_t f = 0; f < model.files.size() && out.size() < kMostSymbols; f++)
    for (const Definition& d : model.files[f].facts->definitions) {
      if (!ContainsLetters(d.upper, query)) continue;
      out.push_back({{"name", d.name},
                     {"kind", SymbolKind(d.kind)},
                     {"location", LocationJson(model, Location{int(f), d.place})}});
      if (out.size() >= kMostSymbols) break;
    }
  return out;
}

// --- call hierarchy --------------------------------------------------------------------------

static Json ItemOf(const AppModel& model, Caller node) {
  const ModelFile& f = model.files[size_t(node.file)];
  // The client sends an item back unchanged with the next request, so the data holds what
  // NodeOfItem needs to find the node again: the file's URI and the definition's index.
  Json data{{"uri", f.uri}, {"definition", node.definition}};
  if (node.definition < 0) {
    // The top level of a file has no name in the text to point at, so both ranges are the empty
    // one at 0:0. Kind 1 is the protocol's number for a file.
    Json top{{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}};
    return Json{{"name", BaseName(f.path)}, {"kind", 1},   {"uri", f.uri}, {"range", top},
                {"selectionRange", top},    {"data", data}};
  }
  const Definition& d = f.facts->definitions[size_t(node.definition)];
  return Json{{"name", d.name},
              {"kind", SymbolKind(d.kind)},
              {"uri", f.uri},
              {"range", DefinitionRange(model, node.file, d)},
              {"selectionRange", RangeOf(model, node.file, d.place)},
              {"data", data}};
}

Json PrepareCallHierarchy(const AppModel& model, const Json& params) {
  Target target = TargetOfParams(model, params);
  Json out = Json::array();
  // A program file gives one item, its top level. A definition gives one item for each place that
  // defines the name, and any other target an empty array.
  if (target.kind == TargetKind::file) out.push_back(ItemOf(model, Caller{target.file, -1}));
  if (target.kind != TargetKind::definition) return out;
  for (const Location& d : DefinitionsOf(model, target)) {
    int index = DefinitionHolding(*model.files[size_t(d.file)].facts, d.place.line);
    if (index >= 0) out.push_back(ItemOf(model, Caller{d.file, index}));
  }
  return out;
}

// The node an item names, or false when the model no longer has it.
static bool NodeOfItem(const AppModel& model, const Json& item, Caller& node) {
  // An item without data still works through its own uri, and then stands for the file's top
  // level.
  const Json* data = item.contains("data") ? &item["data"] : nullptr;
  std::string uri = data && data->contains("uri") ? (*data)["uri"].get<std::string>()
                                                  : item.at("uri").get<std::string>();
  node.file = model.FileOfUri(uri);
  if (node.file < 0) return false;
  node.definition = data ? data->value("definition", -1) : -1;
  const FileFacts& facts = *model.files[size_t(node.file)].facts;
  // After a change the index may point elsewhere: find the definition again by its name.
  std::string name = item.value("name", "");
  // The bounds are tested before the name, as the index comes from the client and the file may
  // have fewer definitions by now.
  auto same = [&](int i) {
    return i >= 0 && size_t(i) < facts.definitions.size() &&
           facts.definitions[size_t(i)].name == name;
  };
  // The top level has no index that could go stale, so it is accepted at once. A definition's
  // index is kept while the name there still agrees; if item "Twice" came with index 1 and now
  // stands at 2, the loop finds 2. Among equal names the first one is taken.
  if (node.definition < 0 || same(node.definition)) return true;
  for (size_t i = 0; i < facts.definitions.size(); i++)
    if (same(int(i))) return node.definition = int(i), true;
  return false;
}

// Gathers call sites by the node at their other end, which key picks: one entry for each node,
// with all its ranges. The field is "from" or "to", as the protocol names that end.
template <typename Key>
static Json GroupCalls(const AppModel& model, const std::vector<CallSite>& sites, Key key,
                       const char* field) {
  // A list searched in turn needs only equality of Caller and keeps the nodes in the order their
  // first call was met.
  std::vector<std::pair<Caller, Json>> groups;
  for (const CallSite& s : sites) {
    Caller node = key(s);
    auto g = std::find_if(groups.begin(), groups.end(), [&](auto& p) { return p.first == node; });
    if (g == groups.end()) {
      groups.emplace_back(node, Json::array());
      // Adding to the vector may move its elements, so the iterator must be taken again before it
      // is used.
      g = groups.end() - 1;
    }
    // In both directions the range is that of the call itself, so for outgoing calls it lies in
    // the caller's file and not in that of the item shown.
    g->second.push_back(RangeOf(model, s.place.file, s.place.place));
  }
  Json out = Json::array();
  for (auto& [node, ranges] : groups)
    out.push_back({{field, ItemOf(model, node)}, {"fromRanges", std::move(ranges)}});
  return out;
}

Json IncomingCalls(const AppModel& model, const Json& params) {
  Caller node;
  // An item that can no longer be found gives an empty list, not an error.
  if (!NodeOfItem(model, params.at("item"), node)) return Json::array();
  return GroupCalls(
      model, CallsInto(model, node), [](const CallSite& s) { return s.from; }, "from");
}

Json OutgoingCalls(const AppModel& model, const Json& params) {
  Caller node;
  if (!NodeOfItem(model, params.at("item"), node)) return Json::array();
  return GroupCalls(
      model, CallsOutOf(model, node), [](const CallSite& s) { return s.to; }, "to");
}

// --- folding ---------------------------------------------------------------------------------

Json FoldingRanges(const AppModel& model, const Json& params) {
  int file = model.FileOfUri(params.at("textDocument").at("uri").get<std::string>());
  Json out = Json::array();
  if (file < 0) return out;
  const FileFacts& facts = *model.files[size_t(file)].facts;
  // A block on a single line has nothing to fold. Unlike the other ranges, endLine here is the
  // last line of the block itself, not the one after it.
  for (const Block& b : facts.blocks)
    if (b.endLine > b.beginLine)
      out.push_back({{"startLine", b.beginLine}, {"endLine", b.endLine}});
  return out;
}

// --- rename ----------------------------------------------------------------------------------

static bool IsName(const std::string& s) {
  // The first character may not be a digit: _x2 passes, 2x and "two words" do not. The casts are
  // needed because the character tests are undefined for negative values.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// The target of a rename, or a refusal: a file is renamed on disk, not here; a variable is
// renamed only where no & macro can reach it.
static Target RenameTarget(const AppModel& model, const Json& params) {
  Target target = TargetOfParams(model, params);
  switch (target.kind) {
    case TargetKind::none:
      throw RequestRefused{"there is no procedure, function or variable here to rename"};
    case TargetKind::file:
      throw RequestRefused{"a program file is renamed on disk; its calls name it"};
    case TargetKind::variable:
      // The whole model is searched, as one file is enough to refuse: it must both use a macro and
      // know the name. With name = "total", total = 1 and ? &name in one file, renaming total is
      // refused, because the string that the macro expands would keep the old name.
      for (const ModelFile& f : model.files)
        if (f.facts->hasMacros && f.facts->NameIndex(target.upper) >= 0)
          throw RequestRefused{"not renamed: a & macro in " + BaseName(f.path) + " may reach " +
                               target.upper};
      break;
    case TargetKind::definition:
      break;
  }
  return target;
}

Json PrepareRename(const AppModel& model, const Json& params) {
  // Refuses for the same reasons as Rename, so the client learns of it before the user types a
  // name. An unknown file is refused there too, which is why the index below needs no test.
  Target target = RenameTarget(model, params);
  int file = model.FileOfUri(params.at("textDocument").at("uri").get<std::string>());
  return RangeOf(model, file, target.place);
}

Json Rename(const AppModel& model, const Json& params) {
  Target target = RenameTarget(model, params);
  std::string newName = params.value("newName", "");
  // Tested before any edit is built, so a refused name leaves no half-made answer.
  if (!IsName(newName)) throw RequestRefused{"not a name: " + newName};
  Json changes = Json::object();
  // The declaration is asked for here, unlike in hover: changing the calls without the definition
  // would break them.
  for (const Location& l : ReferencesOf(model, target, true)) {
    const std::string& uri = model.files[size_t(l.file)].uri;
    if (!changes.contains(uri)) changes[uri] = Json::array();
    changes[uri].push_back({{"range", RangeOf(model, l.file, l.place)}, {"newText", newName}});
  }
  return Json{{"changes", std::move(changes)}};
}

// --- diagnostics -----------------------------------------------------------------------------

static const char* CheckCode(CheckKind kind) {
  // These strings reach the client as the code of a diagnostic. The switch has no default, so a
  // compiler can warn when a new kind has no code; the empty string is only for a value outside
  // the enumeration.
  switch (kind) {
    case CheckKind::missing:
      return "missing";
    case CheckKind::dynamic:
      return "dynamic";
    case CheckKind::twice:
      return "twice";
    case CheckKind::neverCalled:
      return "never-called";
    case CheckKind::usedOnce:
      return "used-once";
    case CheckKind::same10:
      return "same-10";
    case CheckKind::unreached:
      return "unreached";
  }
  return "";
}

static int Severity(CheckKind kind) {
  switch (kind) {
    case CheckKind::neverCalled:
    case CheckKind::usedOnce:
    case CheckKind::unreached:
      return 4;  // hint
    case CheckKind::dynamic:
      return 3;  // information: nothing is known to be wrong
    default:
      return 2;  // warning
  }
}

std::vector<std::vector<int>> FindingsByFile(const AppModel& model) {
  // There is an entry for every file, empty ones too. Diagnostics therefore publishes an empty
  // list for a file without findings, which makes a client drop the ones it showed before.
  std::vector<std::vector<int>> byFile(model.files.size());
  for (size_t i = 0; i < model.findings.size(); i++)
    byFile[size_t(model.findings[i].file)].push_back(int(i));
  return byFile;
}

// The signature and the JSON must both ask this; otherwise a hidden finding could change the
// number of a file whose diagnostics stay the same.
static bool Shown(const Finding& c, const FeatureSettings& settings) {
  return c.kind != CheckKind::usedOnce || settings.usedOnce;
}

// FNV-1a over the fields that make a file's diagnostics.
namespace {
struct Signature {
  uint64_t value = 14695981039346656037ull;
  void Add(std::string_view bytes) {
    for (char c : bytes) value = (value ^ uint8_t(c)) * 1099511628211ull;
    // Without an end mark, the fields "ab" and "c" would give the same number as "a" and "bc".
    value = (value ^ 0xFF) * 1099511628211ull;  // the end of a field
  }
  // Hashes the bytes as they lie in memory, so the number depends on the machine's byte order and
  // is for comparing within a run, not for storing or sending.
  void Add(uint64_t n) { Add(std::string_view(reinterpret_cast<const char*>(&n), sizeof n)); }
  void Add(const AppModel& model, int file, const SourcePlace& place) {
    const ModelFile& f = model.files[size_t(file)];
    Add(f.uri);
    Add(uint64_t(place.line) << 32 | ClientColumn(f, place.line, place.column));
    Add(ClientColumn(f, place.line, place.column + place.length));
  }
};
}  // namespace

uint64_t DiagnosticsSignature(const AppModel& model, const FeatureSettings& settings,
                              const std::vector<int>& findings) {
  // Severity, code and tags follow from the kind, so hashing the kind covers them. Anything new in
  // DiagnosticsOf that does not follow from the fields added here must be added too, or its change
  // would not be sent. With no finding shown, the result is the start value, the same for each
  // such file.
  Signature s;
  for (int i : findings) {
    const Finding& c = model.findings[size_t(i)];
    if (!Shown(c, settings)) continue;
    s.Add(uint64_t(c.kind));
    s.Add(model, c.file, c.place);
    s.Add(c.message);
    for (const Related& r : c.related) {
      s.Add(model, r.file, r.place);
      s.Add(r.message);
    }
  }
  return s.value;
}

Json DiagnosticsOf(const AppModel& model, const FeatureSettings& settings, int file,
                   const std::vector<int>& findings) {
  Json list = Json::array();
  for (int i : findings) {
    // The ranges come from the finding's own file while the URI below comes from the parameter, so
    // the indexes must be those of that file, as FindingsByFile groups them.
    const Finding& c = model.findings[size_t(i)];
    if (!Shown(c, settings)) continue;
    Json d{{"range", RangeOf(model, c.file, c.place)},
           {"severity", Severity(c.kind)},
           {"source", "quillon"},
           {"code", CheckCode(c.kind)},
           {"message", c.message}};
    if (c.kind == CheckKind::neverCalled) d["tags"] = Json::array({1});  // unnecessary
    // The field is left out altogether when there is nothing related. The related places carry
    // their own URIs, since they may lie in other files.
    if (!c.related.empty()) {
      Json related = Json::array();
      for (const Related& r : c.related)
        related.push_back(
            {{"location", LocationJson(model, Location{r.file, r.place})}, {"message", r.message}});
      d["relatedInformation"] = std::move(related);
    }
    list.push_back(std::move(d));
  }
  const std::string& uri = model.files[size_t(file)].uri;
  return Json{{"uri", uri}, {"diagnostics", std::move(list)}};
}

std::vector<std::pair<std::string, Json>> Diagnostics(const AppModel& model,
                                                      const FeatureSettings& settings) {
  std::vector<std::vector<int>> byFile = FindingsByFile(model);
  std::vector<std::pair<std::string, Json>> out;
  for (size_t f = 0; f < model.files.size(); f++)
    out.emplace_back(model.files[f].uri, DiagnosticsOf(model, settings, int(f), byFile[f]));
  return out;
}

}  // namespace lsp
