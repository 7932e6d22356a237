#include "lsp/analysis.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "app/application_reading.h"
#include "app/diagnostics.h"
#include "app/file_discovery.h"
#include "app/language_map.h"
#include "app/source_text.h"
#include "calls/call_graph.h"
#include "map/run_map.h"
#include "source/dialect.h"

namespace lsp {

// --- one file's facts in the server's terms -------------------------------------------------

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

// The calls an editor asks about; a builtin function and DO FORM reach no program.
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

std::shared_ptr<const FileFacts> FileFactsOf(std::shared_ptr<const lang::ProgramFacts> read,
                                             const AppFile& file, bool spansKept) {
  auto facts = std::make_shared<FileFacts>();
  const lang::ProgramFacts& r = *read;
  facts->lineCount = uint32_t(r.lines.size());
  facts->spansKept = spansKept;
  for (size_t i = 0; i < r.definitions.size(); ++i) {
    const lang::Definition& d = r.definitions[i];
    Definition def;
    def.place = PlaceOf(d.place);
    def.upper = std::string(r.Text(d.name));
    def.name = i < file.definitionSpellings.size() ? file.definitionSpellings[i] : def.upper;
    def.kind = KindOf(d.kind);
    def.beginLine = d.beginLine - 1;
    def.endLine = std::max(d.endLine, d.beginLine) - 1;
    facts->definitions.push_back(std::move(def));
  }
  for (size_t i = 0; i < r.calls.size(); ++i) {
    const lang::Call& c = r.calls[i];
    Call call;
    if (!KindOfCall(c, call.kind)) continue;
    if (c.target != lang::kNoName) call.target = std::string(r.Text(c.target));
    call.index = uint32_t(i);
    call.place = PlaceOf(c.place);
    call.caller = c.definition;
    if (call.kind == CallKind::dynamic) facts->hasMacros = true;
    facts->calls.push_back(std::move(call));
  }
  for (const lang::Block& b : r.blocks)
    facts->blocks.push_back(Block{b.beginLine - 1, b.endLine - 1});
  for (const lang::Span& s : r.spans)
    if (s.Kind() == lang::SpanKind::macro) facts->hasMacros = true;
  facts->read = std::move(read);
  return facts;
}

// --- reading the folders ---------------------------------------------------------------------

namespace {

bool Stamp(const std::string& path, int64_t& stamp, int64_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  stamp = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = int64_t(st.st_size);
  return true;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lang::UpperByte(a[i]) != lang::UpperByte(b[i])) return false;
  return true;
}

const Dialect& DialectOf(lang::Lang lang) {
  switch (lang) {
    case lang::Lang::foxpro:
      return FoxproDialect();
    case lang::Lang::clipper:
      return ClipperDialect();
    default:
      return DbaseDialect();
  }
}

bool IsHeaderName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  return SameLetters(name.substr(dot), ".CH") || SameLetters(name.substr(dot), ".H");
}

// An application as the run of a folder reads it: the folder, its program files, its mains
// when the project file names them, the folders an #include looks in.
struct Folder {
  std::string prefix;  // ends in '/'
  std::vector<DiscoveredFile> files;
  std::vector<std::string> mains;
  std::vector<std::string> includeFolders;
};

// The files of the folders, and every open buffer outside them: the buffers of one folder that
// is no workspace folder are read as the application of their own.
std::vector<Folder> FoldersOf(const AnalysisInput& input) {
  std::vector<Folder> folders;
  DiscoveryOptions options = DiscoveryFor(DialectOf(input.lang));
  for (const WorkspaceFolder& w : input.folders) {
    options.exclude = w.exclude;
    Folder folder;
    folder.prefix = w.path.empty() || w.path.back() == '/' ? w.path : w.path + "/";
    folder.files = DiscoverProgramFiles(w.path, options).files;
    folder.mains = w.mains;
    folder.includeFolders = w.includeFolders;
    folders.push_back(std::move(folder));
  }
  for (const auto& [path, text] : input.open) {
    bool inside = false;
    for (Folder& folder : folders)
      if (path.compare(0, folder.prefix.size(), folder.prefix) == 0) {
        // A new file not yet on disk, or a program of another name, is read with the folder.
        const std::string name = path.substr(folder.prefix.size());
        if (std::none_of(folder.files.begin(), folder.files.end(),
                         [&](const DiscoveredFile& f) { return f.path == name; }))
          folder.files.push_back(DiscoveredFile{name, 0, IsHeaderName(name)});
        inside = true;
        break;
      }
    if (inside) continue;
    const size_t slash = path.rfind('/');
    const std::string prefix = path.substr(0, slash + 1);
    auto own = std::find_if(folders.begin() + long(input.folders.size()), folders.end(),
                            [&](const Folder& f) { return f.prefix == prefix; });
    if (own == folders.end()) {
      folders.push_back(Folder{prefix, {}, {}, {}});
      own = folders.end() - 1;
    }
    const std::string name = path.substr(slash + 1);
    own->files.push_back(DiscoveredFile{name, 0, IsHeaderName(name)});
  }
  return folders;
}

// The path of an application's file (relative to its folder, unless outside it).
std::string PathIn(const std::string& prefix, const std::string& path) {
  return path.empty() || path[0] == '/' ? path : prefix + path;
}

// The discovered file a main of the project file names, in any letter case; -1 when none.
int FileNamed(const std::vector<DiscoveredFile>& files, const std::string& name) {
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].path == name) return int(i);
  for (size_t i = 0; i < files.size(); ++i)
    if (SameLetters(files[i].path, name)) return int(i);
  return -1;
}

// Reads the folders through the application reading, keeping the facts of the files it reads
// for the next analysis and taking those of the files whose text is as before.
class Reading {
 public:
  Reading(const AnalysisInput& input, std::map<std::string, Analyzer::Cached>& before)
      : input_(input), before_(before), overlay_(disk_) {
    for (const auto& [path, text] : input.open)
      overlay_.Put(path, std::shared_ptr<const std::string>(text, &text->bytes));
  }

  // The application of a folder: its mains those of the project file, else the files nothing
  // calls, as the run of a folder finds them (read once, every file as one that no main may
  // reach, the mains taken afterwards).
  Application Read(const Folder& folder) {
    AppRequest request;
    request.folder = folder.prefix;
    request.includeFolders = folder.includeFolders;
    request.lang = input_.lang;
    request.knownFile = [this](const std::string& path, AppFile& file) {
      return Known(path, file);
    };
    request.onFileRead = [this, &folder](int, AppFile& file) { Keep(folder.prefix, file); };
    std::vector<bool> isMain(folder.files.size(), false);
    for (const std::string& main : folder.mains)
      if (int f = FileNamed(folder.files, main); f >= 0 && !isMain[size_t(f)]) {
        isMain[size_t(f)] = true;
        request.mains.push_back(folder.files[size_t(f)].path);
      }
    if (!request.mains.empty()) {
      for (size_t i = 0; i < folder.files.size(); ++i)
        if (!isMain[i]) request.alsoRead.push_back(folder.files[i].path);
      return ReadApplication(request, overlay_);
    }
    for (const DiscoveredFile& f : folder.files) request.alsoRead.push_back(f.path);
    Application app = ReadApplication(request, overlay_);
    std::unordered_map<std::string, int> discovered, read;
    for (size_t i = 0; i < folder.files.size(); ++i)
      discovered.emplace(folder.files[i].path, int(i));
    for (size_t i = 0; i < app.files.size(); ++i) read.emplace(app.files[i].path, int(i));
    std::vector<std::vector<int>> calls(folder.files.size());
    for (const AppFile& file : app.files) {
      auto from = discovered.find(file.path);
      if (from == discovered.end()) continue;
      for (int32_t target : file.callFiles) {
        if (target < 0) continue;
        auto to = discovered.find(app.files[size_t(target)].path);
        if (to != discovered.end()) calls[size_t(from->second)].push_back(to->second);
      }
    }
    std::vector<int> mains;
    for (const std::string& main : UncalledFiles(folder.files, calls)) {
      auto file = read.find(main);
      if (file != read.end()) mains.push_back(file->second);
    }
    TakeMains(app, mains);
    return app;
  }

  // The spellings of the application's files back to what is kept of them (a large
  // application has a spelling for each call: they are moved, not copied).
  void GiveBack(const Folder& folder, Application& app) {
    for (AppFile& file : app.files) {
      auto entry = kept_.find(PathIn(folder.prefix, file.path));
      if (entry == kept_.end()) continue;
      entry->second.definitionSpellings = std::move(file.definitionSpellings);
      entry->second.callSpellings = std::move(file.callSpellings);
    }
  }

  std::map<std::string, Analyzer::Cached> TakeKept() { return std::move(kept_); }
  const Analyzer::Cached& KeptFor(const std::string& path) const { return kept_.at(path); }

 private:
  // The facts of a file whose buffer, or file on disk, is as when it was last read.
  bool Known(const std::string& path, AppFile& file) {
    auto entry = kept_.find(path);
    if (entry == kept_.end()) {
      Analyzer::Cached now;
      auto open = input_.open.find(path);
      if (open != input_.open.end()) {
        now.open = open->second;
        now.size = int64_t(open->second->bytes.size());
      } else if (!Stamp(path, now.stamp, now.size)) {
        return false;
      }
      auto old = before_.find(path);
      if (old == before_.end() || old->second.open != now.open || old->second.stamp != now.stamp ||
          old->second.size != now.size) {
        due_[path] = std::move(now);  // read now, kept by Keep
        return false;
      }
      entry = kept_.emplace(path, std::move(old->second)).first;
      before_.erase(old);
    }
    file.sharedFacts = entry->second.read;
    // Lent to the application until GiveBack.
    file.definitionSpellings = std::move(entry->second.definitionSpellings);
    file.callSpellings = std::move(entry->second.callSpellings);
    return true;
  }

  // A file just read: its facts shared with the application and kept for the next analysis,
  // its references and members in order of place, the spans of a closed file dropped (a large
  // application keeps only what the server answers from).
  void Keep(const std::string& prefix, AppFile& file) {
    const std::string path = PathIn(prefix, file.path);
    Analyzer::Cached entry;
    if (auto due = due_.find(path); due != due_.end()) entry = std::move(due->second);
    auto read = std::make_shared<lang::ProgramFacts>(std::move(file.facts));
    file.facts = lang::ProgramFacts{};
    auto before = [](const lang::NameRef& a, const lang::NameRef& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    for (std::vector<lang::NameRef>* uses : {&read->refs, &read->members})
      if (!std::is_sorted(uses->begin(), uses->end(), before))
        std::stable_sort(uses->begin(), uses->end(), before);
    const bool open = input_.open.count(path) > 0;
    entry.facts = FileFactsOf(read, file, open);
    if (!open) {
      read->spans.clear();
      read->spans.shrink_to_fit();
      // Of the lines, only those before its first routine stay, and only in a dialect whose
      // main starts at its first routine (Clipper): the record of the run reads them then.
      size_t before = 0;
      if (DialectOf(input_.lang).startsAtFirstRoutine)
        before =
            read->definitions.empty() ? read->lines.size() : size_t(read->definitions[0].beginLine);
      if (before < read->lines.size()) {
        read->lines.resize(before);
        read->lines.shrink_to_fit();
      }
    }
    entry.read = read;
    file.sharedFacts = std::move(read);
    kept_[path] = std::move(entry);
  }

  const AnalysisInput& input_;
  std::map<std::string, Analyzer::Cached>& before_;
  DiskText disk_;
  OverlayText overlay_;
  std::map<std::string, Analyzer::Cached> kept_;
  std::map<std::string, Analyzer::Cached> due_;  // stamps of the files being read
};

CheckKind KindOfCheck(Check check) {
  switch (check) {
    case Check::missing:
      return CheckKind::missing;
    case Check::dynamic:
      return CheckKind::dynamic;
    case Check::twice:
      return CheckKind::twice;
    case Check::neverCalled:
      return CheckKind::neverCalled;
    case Check::usedOnce:
      return CheckKind::usedOnce;
    case Check::same10:
      return CheckKind::same10;
  }
  return CheckKind::missing;
}

// A place of the findings (from 1) as the model's (from 0).
SourcePlace ModelPlace(long line, long column, long length) {
  return SourcePlace{uint32_t(std::max(line, 1L) - 1), uint32_t(std::max(column, 1L) - 1),
                     uint32_t(std::max(length, 0L))};
}

// One application into the model: its files, the targets of their calls as the record of the
// run resolves them, and the findings of its checks.
void AddApplication(AppModel& model, const AnalysisInput& input, const Folder& folder,
                    const Application& app, const Reading& reading) {
  const int base = int(model.files.size());
  for (const AppFile& f : app.files) {
    ModelFile file;
    file.path = PathIn(folder.prefix, f.path);
    file.uri = UriOfPath(file.path);
    if (auto open = input.open.find(file.path); open != input.open.end()) file.open = open->second;
    file.facts = reading.KeptFor(file.path).facts;
    for (int main : f.reachedBy)
      if (main >= 0 && size_t(main) < app.mains.size() && app.mains[size_t(main)] >= 0)
        file.reachedFrom.push_back(app.files[size_t(app.mains[size_t(main)])].path);
    file.targets.assign(file.facts->calls.size(), CallTarget{});
    model.fileByPath.emplace(file.path, int(model.files.size()));
    model.files.push_back(std::move(file));
  }

  RunMap map;
  map.on = true;
  map.allRefs = false;  // the checks read each name's first reference only
  map.startsAtFirstRoutine = DialectOf(input.lang).startsAtFirstRoutine;
  RecordApplication(app, folder.prefix, map);
  const CallReport report = AnalyseCalls(map, false);

  // The record's files are the application's, in its order; its definitions theirs, file by
  // file. Its calls are some of each file's calls, in their order: each is found by its place
  // from where the one before it was (the start-up call of a main is none of them).
  std::vector<std::pair<int, int>> definitionOf;  // record definition -> (file, index)
  for (size_t f = 0; f < app.files.size(); ++f)
    for (size_t d = 0; d < app.files[f].Facts().definitions.size(); ++d)
      definitionOf.emplace_back(int(f), int(d));
  std::vector<size_t> next(app.files.size(), 0);  // per file: where the next call is looked for
  for (const ResolvedCall& r : report.calls) {
    const MapCallView call = map.calls[size_t(r.call)];
    if (call.file < 0 || size_t(call.file) >= app.files.size()) continue;
    ModelFile& file = model.files[size_t(base + call.file)];
    const std::vector<Call>& calls = file.facts->calls;
    const SourcePlace place{uint32_t(call.sourceLine - 1), uint32_t(call.column - 1), 0};
    size_t c = next[size_t(call.file)];
    while (c < calls.size() &&
           (calls[c].place.line != place.line || calls[c].place.column != place.column))
      ++c;
    if (c == calls.size()) continue;
    next[size_t(call.file)] = c + 1;
    if (r.kind == CallTargetKind::file) {
      file.targets[c] = CallTarget{base + r.target, -1};
    } else if (r.kind != CallTargetKind::missing) {
      const auto [to, index] = definitionOf[size_t(r.target)];
      file.targets[c] = CallTarget{base + to, index};
    }
  }
  // SET PROCEDURE TO and #include name a file the application reading reached; the record of
  // the run counts them as no calls.
  for (size_t f = 0; f < app.files.size(); ++f) {
    ModelFile& file = model.files[size_t(base) + f];
    for (size_t c = 0; c < file.facts->calls.size(); ++c) {
      const Call& call = file.facts->calls[c];
      if (call.kind != CallKind::setProcedure && call.kind != CallKind::include) continue;
      const int32_t reached =
          call.index < app.files[f].callFiles.size() ? app.files[f].callFiles[call.index] : -1;
      if (reached >= 0) file.targets[c] = CallTarget{base + reached, -1};
    }
  }

  auto fileOf = [&](const std::string& path) {
    auto found = model.fileByPath.find(path);
    return found == model.fileByPath.end() ? -1 : found->second;
  };
  SourceLines lines;
  for (PlacedFinding& p : RecordPlacedFindings(map, report, folder.prefix, lines)) {
    const Diagnostic& d = p.finding;
    Finding finding{
        KindOfCheck(d.check), fileOf(d.path), ModelPlace(d.line, d.column, p.length), d.text, {}};
    if (finding.file < 0) continue;
    for (const DiagnosticPlace& r : p.related)
      if (int file = fileOf(r.path); file >= 0)
        finding.related.push_back(Related{file, ModelPlace(r.line, r.column, r.length), r.text});
    model.findings.push_back(std::move(finding));
  }
  for (const Diagnostic& d : UnreachedFiles(map, folder.prefix))
    if (int file = fileOf(d.path); file >= 0)
      model.findings.push_back(
          Finding{CheckKind::unreached, file, SourcePlace{0, 0, 0}, d.text, {}});
}

void IndexDefinitions(AppModel& model) {
  for (size_t f = 0; f < model.files.size(); f++) {
    const auto& defs = model.files[f].facts->definitions;
    for (size_t i = 0; i < defs.size(); i++)
      if (defs[i].kind != DefinitionKind::classDefinition)
        model.definitionsByName[defs[i].upper].push_back({int(f), int(i)});
  }
}

}  // namespace

std::shared_ptr<AppModel> Analyzer::Analyze(const AnalysisInput& input) {
  if (input.lang != lang_ || input.encoding->Name() != encodingName_) cache_.clear();
  lang_ = input.lang;
  encodingName_ = input.encoding->Name();
  auto model = std::make_shared<AppModel>();
  model->generation = ++generation_;
  model->encoding = input.encoding;
  Reading reading(input, cache_);
  for (const Folder& folder : FoldersOf(input)) {
    if (folder.files.empty()) continue;
    Application app = reading.Read(folder);
    AddApplication(*model, input, folder, app, reading);
    reading.GiveBack(folder, app);
  }
  IndexDefinitions(*model);
  cache_ = reading.TakeKept();
  return model;
}

}  // namespace lsp
