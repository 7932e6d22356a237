#include "lsp/analysis.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/file_discovery.h"
#include "lang/program_facts.h"

namespace lsp {

// --- one file --------------------------------------------------------------------------------

static SourcePlace PlaceOf(const lang::Place& p) {
  return SourcePlace{p.line - 1, p.column - 1, p.length};
}

static DefinitionKind KindOf(lang::DefinitionKind kind) {
  switch (kind) {
    case lang::DefinitionKind::function:
      return DefinitionKind::function;
    case lang::DefinitionKind::method:
      return DefinitionKind::method;
    case lang::DefinitionKind::klass:
      return DefinitionKind::classDefinition;
    default:
      return DefinitionKind::procedure;
  }
}

// The calls the application links; a builtin function and DO FORM reach no program.
static bool KindOfCall(const lang::Call& call, CallKind& kind) {
  switch (call.kind) {
    case lang::CallKind::program:
      kind = CallKind::doProgram;
      return true;
    case lang::CallKind::file:
      kind = CallKind::doFile;
      return true;
    case lang::CallKind::setProcedure:
      kind = CallKind::setProcedure;
      return true;
    case lang::CallKind::include:
      kind = CallKind::include;
      return true;
    case lang::CallKind::dynamic:
      kind = CallKind::dynamic;
      return true;
    case lang::CallKind::function:
      kind = CallKind::functionCall;
      return !call.builtin;
    case lang::CallKind::form:
      return false;
  }
  return false;
}

std::shared_ptr<const FileFacts> ReadFileFacts(std::string_view text, lang::Lang lang) {
  lang::ProgramFacts read = lang::ReadProgram(text, lang);
  auto facts = std::make_shared<FileFacts>();
  facts->lineCount = uint32_t(read.lines.size());
  for (size_t i = 0; i < read.names.size(); i++) facts->names.Add(read.Text(lang::NameId(i)));
  facts->names.Seal();
  facts->nameUses.assign(read.names.size(), 0);
  std::vector<uint32_t> starts = LineStartsOf(text);
  auto written = [&](const lang::Place& p) {
    size_t at = p.line - 1 < starts.size() ? starts[p.line - 1] + p.column - 1 : text.size();
    return std::string(text.substr(std::min(at, text.size()), p.length));
  };
  for (const lang::Definition& d : read.definitions) {
    Definition def;
    def.place = PlaceOf(d.place);
    def.upper = std::string(read.Text(d.name));
    def.name = written(d.place);
    def.kind = KindOf(d.kind);
    def.beginLine = d.beginLine - 1;
    def.endLine = std::max(d.endLine, d.beginLine) - 1;
    facts->definitions.push_back(std::move(def));
  }
  for (const lang::Call& c : read.calls) {
    Call call;
    if (!KindOfCall(c, call.kind)) continue;
    if (c.target != lang::kNoName) call.target = std::string(read.Text(c.target));
    call.place = PlaceOf(c.place);
    call.caller = c.definition;
    if (call.kind == CallKind::dynamic) facts->hasMacros = true;
    facts->calls.push_back(std::move(call));
  }
  facts->references.reserve(read.refs.size());
  for (const lang::NameRef& r : read.refs) {
    facts->references.push_back(Reference{r.name, r.line - 1, r.column - 1});
    facts->nameUses[r.name]++;
  }
  std::sort(facts->references.begin(), facts->references.end(),
            [](const Reference& a, const Reference& b) {
              return a.line != b.line ? a.line < b.line : a.column < b.column;
            });
  for (const lang::NameRef& m : read.members)
    facts->members.push_back(Reference{m.name, m.line - 1, m.column - 1});
  std::sort(facts->members.begin(), facts->members.end(),
            [](const Reference& a, const Reference& b) {
              return a.line != b.line ? a.line < b.line : a.column < b.column;
            });
  facts->firstUse.assign(read.names.size(), 0);
  for (size_t r = facts->references.size(); r-- > 0;)
    facts->firstUse[facts->references[r].name] = uint32_t(r);
  for (const lang::Block& b : read.blocks)
    facts->blocks.push_back(Block{b.beginLine - 1, b.endLine - 1});
  for (const lang::Span& s : read.spans)
    if (s.Kind() == lang::SpanKind::macro) facts->hasMacros = true;
  return facts;
}

// --- the folder ------------------------------------------------------------------------------

static std::string UpperAscii(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = lang::UpperByte(c);
  return u;
}

std::vector<std::string> ProgramFilesOf(const WorkspaceFolder& folder, lang::Lang lang) {
  DiscoveryOptions options;
  options.clipperHeaders = lang == lang::Lang::clipper;
  options.foxproHeaders = lang == lang::Lang::foxpro;
  options.exclude = folder.exclude;
  std::vector<std::string> files;
  for (const DiscoveredFile& f : DiscoverProgramFiles(folder.path, options).files)
    files.push_back(PathInFolder(folder.path, f.path));
  return files;
}

// --- linking ---------------------------------------------------------------------------------

static std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The file a call names, or -1: its name without folder, with .PRG when it has no extension.
static int FileNamed(const AppModel& model, const std::string& target, int from) {
  std::string name = UpperAscii(BaseName(target));
  if (name.find('.') == std::string::npos) name += ".PRG";
  auto found = model.filesByName.find(name);
  if (found == model.filesByName.end()) return -1;
  // Of several files of that name, the one in the caller's folder first.
  const std::string& callerPath = model.files[size_t(from)].path;
  std::string folder = callerPath.substr(0, callerPath.rfind('/') + 1);
  for (int f : found->second)
    if (model.files[size_t(f)].path.rfind(folder, 0) == 0) return f;
  return found->second.front();
}

// The definition a DO or a function call reaches: one in the calling file first.
static bool DefinitionNamed(const AppModel& model, const std::string& name, int from,
                            DefinitionRef& ref) {
  auto found = model.definitionsByName.find(name);
  if (found == model.definitionsByName.end()) return false;
  ref = found->second.front();
  for (DefinitionRef r : found->second)
    if (r.file == from) return ref = r, true;
  return true;
}

static CallTarget Resolve(const AppModel& model, int from, const Call& call) {
  CallTarget target;
  DefinitionRef ref;
  switch (call.kind) {
    case CallKind::doProgram:
    case CallKind::functionCall:
      if (DefinitionNamed(model, call.target, from, ref)) {
        target = {ref.file, ref.index};
      } else if (call.kind == CallKind::doProgram) {
        target.file = FileNamed(model, call.target, from);
      }
      break;
    case CallKind::doFile:
    case CallKind::setProcedure:
    case CallKind::include:
      target.file = FileNamed(model, call.target, from);
      break;
    case CallKind::dynamic:
      break;
  }
  return target;
}

static std::string CallText(const Call& c) {
  switch (c.kind) {
    case CallKind::setProcedure:
      return "SET PROCEDURE TO " + c.target;
    case CallKind::include:
      return "#include " + c.target;
    case CallKind::functionCall:
      return c.target + "()";
    default:
      return "DO " + c.target;
  }
}

static void CheckCalls(AppModel& model) {
  for (size_t f = 0; f < model.files.size(); f++)
    for (size_t i = 0; i < model.files[f].targets.size(); i++) {
      const Call& c = model.files[f].facts->calls[i];
      if (c.kind == CallKind::dynamic) {
        model.findings.push_back({CheckKind::dynamic,
                                  int(f),
                                  c.place,
                                  "a call whose target is known only when it runs",
                                  {}});
      } else if (model.files[f].targets[i].file < 0 && c.kind != CallKind::functionCall &&
                 c.kind != CallKind::setProcedure) {  // a procedure file is a warning of the run
        model.findings.push_back({CheckKind::missing,
                                  int(f),
                                  c.place,
                                  CallText(c) + ": no procedure or file of that name",
                                  {}});
      }
    }
}

// A routine is called when any call reaches a routine of its name: of two definitions of one
// name, the one the calls do not reach is reported as defined twice, not as never called.
static void CheckDefinitions(AppModel& model) {
  std::unordered_set<std::string_view> called;
  for (const ModelFile& f : model.files)
    for (const CallTarget& t : f.targets)
      if (t.definition >= 0) called.insert(model.Def(DefinitionRef{t.file, t.definition}).upper);
  for (size_t f = 0; f < model.files.size(); f++)
    for (const Definition& d : model.files[f].facts->definitions) {
      bool routine = d.kind == DefinitionKind::procedure || d.kind == DefinitionKind::function;
      if (routine && !called.count(d.upper))
        model.findings.push_back(
            {CheckKind::neverCalled, int(f), d.place, d.name + " is never called", {}});
    }
  for (const auto& [name, refs] : model.definitionsByName) {
    if (refs.size() < 2) continue;
    for (DefinitionRef r : refs) {
      Finding c{CheckKind::twice,
                r.file,
                model.Def(r).place,
                name + " is defined " + std::to_string(refs.size()) + " times",
                {}};
      for (DefinitionRef other : refs)
        c.related.push_back({other.file, model.Def(other).place, "a definition of " + name});
      model.findings.push_back(std::move(c));
    }
  }
}

// Names used once, and names that differ only past their tenth character (the interpreters
// tell names apart by their first ten).
static void CheckNames(AppModel& model) {
  struct Use {
    uint32_t count = 0;
    int file = 0;
    SourcePlace first;
  };
  // Keyed by views of the files' name tables, which outlive this function.
  std::unordered_map<std::string_view, Use> uses;
  for (size_t f = 0; f < model.files.size(); f++) {
    const FileFacts& facts = *model.files[f].facts;
    for (uint32_t n = 0; n < facts.names.size(); n++) {
      if (facts.nameUses[n] == 0) continue;
      Use& use = uses[facts.names[n]];
      if (use.count == 0) use = {0, int(f), facts.PlaceOf(facts.references[facts.firstUse[n]])};
      use.count += facts.nameUses[n];
    }
  }
  // A name once in the cross reference is no slip when it is also a routine, a file or the
  // target of a call (an array written like a call, ARR(1)).
  std::unordered_set<std::string> other;
  for (const ModelFile& f : model.files) {
    for (const Call& c : f.facts->calls) other.insert(c.target);
    std::string base = UpperAscii(BaseName(f.path));
    other.insert(base.substr(0, base.rfind('.')));
  }
  for (const auto& [name, refs] : model.definitionsByName) other.insert(name);
  for (const auto& [name, use] : uses) {
    if (use.count == 1 && !other.count(std::string(name)))
      model.findings.push_back(
          {CheckKind::usedOnce, use.file, use.first, std::string(name) + " is used only once", {}});
  }

  // Names of the cross reference of ten characters or more, grouped by their first ten.
  std::map<std::string_view, std::vector<std::string_view>> byPrefix;
  for (const auto& [name, use] : uses)
    if (name.size() >= 10) byPrefix[name.substr(0, 10)].push_back(name);
  for (auto& [prefix, names] : byPrefix) {
    if (names.size() < 2) continue;
    std::sort(names.begin(), names.end());
    for (std::string_view name : names) {
      const Use& use = uses[name];
      Finding c{CheckKind::same10,
                use.file,
                use.first,
                std::string(name) + " is the same name as others in its first 10 characters (" +
                    std::string(prefix) + ")",
                {}};
      for (std::string_view o : names)
        if (o != name) c.related.push_back({uses[o].file, uses[o].first, std::string(o)});
      model.findings.push_back(std::move(c));
    }
  }
}

void LinkApplication(AppModel& model) {
  model.definitionsByName.clear();
  model.filesByName.clear();
  model.fileByPath.clear();
  model.findings.clear();
  for (size_t f = 0; f < model.files.size(); f++) {
    ModelFile& file = model.files[f];
    model.fileByPath.emplace(file.path, int(f));
    model.filesByName[UpperAscii(BaseName(file.path))].push_back(int(f));
    const auto& defs = file.facts->definitions;
    for (size_t i = 0; i < defs.size(); i++)
      if (defs[i].kind != DefinitionKind::classDefinition)
        model.definitionsByName[defs[i].upper].push_back({int(f), int(i)});
  }
  for (size_t f = 0; f < model.files.size(); f++) {
    ModelFile& file = model.files[f];
    file.targets.clear();
    file.targets.reserve(file.facts->calls.size());
    for (const Call& c : file.facts->calls) file.targets.push_back(Resolve(model, int(f), c));
  }
  CheckCalls(model);
  CheckDefinitions(model);
  CheckNames(model);
}

// --- the analyzer ----------------------------------------------------------------------------

static bool Stamp(const std::string& path, int64_t& stamp, int64_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  stamp = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = int64_t(st.st_size);
  return true;
}

std::shared_ptr<AppModel> Analyzer::Analyze(const AnalysisInput& input) {
  if (input.lang != lang_ || input.encoding->Name() != encodingName_) cache_.clear();
  lang_ = input.lang;
  encodingName_ = input.encoding->Name();
  std::vector<std::string> paths;
  for (const WorkspaceFolder& folder : input.folders)
    for (std::string& p : ProgramFilesOf(folder, input.lang)) paths.push_back(std::move(p));
  for (const auto& [path, text] : input.open) paths.push_back(path);  // open outside the folders
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());

  auto model = std::make_shared<AppModel>();
  model->generation = ++generation_;
  model->encoding = input.encoding;
  std::map<std::string, Cached> kept;
  std::vector<std::pair<size_t, std::string>> toRead;  // (size, path) of the files read anew
  for (const std::string& path : paths) {
    Cached entry;
    auto open = input.open.find(path);
    if (open != input.open.end()) {
      entry.open = open->second;
      entry.size = int64_t(open->second->bytes.size());
    } else if (!Stamp(path, entry.stamp, entry.size)) {
      continue;  // gone since the folder was read
    }
    auto cached = cache_.find(path);
    if (cached != cache_.end() && cached->second.open == entry.open &&
        cached->second.stamp == entry.stamp && cached->second.size == entry.size)
      entry.facts = cached->second.facts;
    else
      toRead.emplace_back(size_t(entry.size), path);
    kept.emplace(path, std::move(entry));
  }
  // The largest first: the memory a reading takes for a while is then needed while the facts
  // kept are still few.
  std::sort(toRead.begin(), toRead.end(), std::greater<>());
  for (const auto& [size, path] : toRead) {
    Cached& entry = kept[path];
    ModelFile file;
    file.path = path;
    file.open = entry.open;
    entry.facts = ReadFileFacts(*FileText(file), input.lang);
  }
  for (const auto& [path, entry] : kept) {
    ModelFile file;
    file.path = path;
    file.uri = UriOfPath(path);
    file.open = entry.open;
    file.facts = entry.facts;
    model->files.push_back(std::move(file));
  }
  cache_ = std::move(kept);
  LinkApplication(*model);
  return model;
}

}  // namespace lsp
