// The application reading: a breadth-first walk over the files the mains reach, each file read
// once and its calls resolved to files as the dos run's lookup resolves them.
#include "app/application_reading.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

#include "app/parse_pool.h"

namespace {

constexpr std::string_view kProgramExtension = ".PRG";

// The byte offset where each line of `text` begins, lines ending at CR, LF or CR LF and the
// text at a Ctrl-Z, as the language reader counts them.
std::vector<size_t> LineStarts(std::string_view text) {
  if (const void* stop = std::memchr(text.data(), '\x1a', text.size()))
    text = text.substr(0, size_t(static_cast<const char*>(stop) - text.data()));
  std::vector<size_t> starts{0};
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {  // a block search for each line's end, not a test of each byte
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t((lf ? lf : end) - p)));
    if (cr != nullptr)
      p = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
    else if (lf != nullptr)
      p = lf + 1;
    else
      break;
    starts.push_back(size_t(p - text.data()));
  }
  return starts;
}

// The bytes at a place, as written.
std::string_view Written(std::string_view text, const std::vector<size_t>& starts,
                         const lang::Place& place) {
  if (place.line == 0 || place.line > starts.size() || place.column == 0) return {};
  const size_t at = starts[place.line - 1] + place.column - 1;
  if (at >= text.size()) return {};
  return text.substr(at, std::min<size_t>(place.length, text.size() - at));
}

bool HasExtension(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

// Which names of the file its routines are defined by, indexed by name id.
std::vector<bool> RoutineNames(const lang::ProgramFacts& facts) {
  std::vector<bool> defined(facts.names.size(), false);
  for (const lang::Definition& d : facts.definitions)
    if (d.name < defined.size() && d.kind != lang::DefinitionKind::klass) defined[d.name] = true;
  return defined;
}

// A file in a subfolder finds the programs and headers beside it before those of the
// application's folder, as a run from its own folder, or its compiler, finds them.
void WithTheCallersFolderFirst(std::string_view caller, std::vector<std::string>& names) {
  const size_t slash = caller.rfind('/');
  if (slash == std::string_view::npos) return;
  const std::string folder(caller.substr(0, slash + 1));
  std::vector<std::string> beside;
  for (const std::string& name : names)
    if (name.empty() || (name[0] != '/' && name[0] != '\\')) beside.push_back(folder + name);
  names.insert(names.begin(), beside.begin(), beside.end());
}

// The names a call may find, in the order they are tried; none when it reaches no file.
std::vector<std::string> NamesLookedFor(const lang::ProgramFacts& facts,
                                        const std::vector<bool>& routines, const lang::Call& call,
                                        std::string_view written) {
  using lang::CallKind;
  if (written.empty() || call.target == lang::kNoName) return {};
  const std::string name(written);
  switch (call.kind) {
    case CallKind::include:
      return {name};
    case CallKind::function:
      if (facts.lang != lang::Lang::clipper || call.builtin) return {};
      [[fallthrough]];
    case CallKind::program:
      if (call.target < routines.size() && routines[call.target]) return {};
      [[fallthrough]];
    case CallKind::file:
    case CallKind::setProcedure:
      if (IsBuiltProgram(name)) return {};
      if (HasExtension(name)) return {name, name + std::string(kProgramExtension)};
      return {name + std::string(kProgramExtension), name};
    case CallKind::form:
    case CallKind::dynamic:
      break;
  }
  return {};
}

// Marks every file reachable from `first` as reached by main `main`.
void Reach(Application& app, int first, int main) {
  std::deque<int> due{first};
  while (!due.empty()) {
    const int file = due.front();
    due.pop_front();
    std::vector<int>& by = app.files[size_t(file)].reachedBy;
    if (!by.empty() && by.back() == main) continue;
    by.push_back(main);
    for (int32_t next : app.files[size_t(file)].callFiles)
      if (next >= 0) due.push_back(next);
  }
}

class Walk {
 public:
  Walk(const AppRequest& request, SourceText& source) : request_(request), source_(source) {
    for (const std::string& folder : request_.includeFolders)
      includeFolders_.push_back(JoinProgramPath(request_.folder, folder));
    if (request_.threads > 1) pool_ = std::make_unique<ParsePool>(request_.threads);
  }

  Application Run() {
    for (const std::string& name : request_.mains) app_.mains.push_back(FileFor(name));
    ReadDueFiles();
    for (const std::string& name : request_.alsoRead) FileFor(name);
    ReadDueFiles();
    for (size_t m = 0; m < app_.mains.size(); ++m)
      if (app_.mains[m] >= 0) Reach(app_, app_.mains[m], int(m));
    return std::move(app_);
  }

 private:
  // The file of a name, to be read when first met; -1 when there is none to read.
  // An #include is looked for in the include folders too.
  int FileFor(std::string_view name, bool include = false) {
    // A name called again (DO of a routine in another file, many times) is looked up once.
    std::string key = std::string(include ? "#" : "") + std::string(name);
    auto known = lookedUp_.find(key);
    if (known != lookedUp_.end()) return known->second;
    const int file = LookUp(name, include);
    lookedUp_.emplace(std::move(key), file);
    return file;
  }

  int LookUp(std::string_view name, bool include) {
    static const std::vector<std::string> none;
    const std::string found = source_.Find(request_.folder, name, include ? includeFolders_ : none);
    if (found.empty()) return -1;
    if (auto it = byPath_.find(found); it != byPath_.end()) return it->second;
    const int index = int(app_.files.size());
    byPath_.emplace(found, index);
    app_.files.emplace_back().path = RelativeToFolder(found);
    due_.push_back(Due{index, found, nullptr, {}, false, false});
    return index;
  }

  // A file met and not yet read; with workers, its facts may be on their way.
  struct Due {
    int index = 0;
    std::string path;
    std::unique_ptr<AppFile> read;  // the facts and spellings, once started
    std::future<void> done;
    bool asked = false;  // whether knownFile was asked about it
    bool known = false;  // ... and had its facts: `read` holds them, nothing is read
  };

  // Reads the files met and not yet read, and those their calls meet, in the order met.
  void ReadDueFiles() {
    while (!due_.empty()) {
      StartAhead();
      Due due = std::move(due_.front());
      due_.pop_front();
      AppFile& known = app_.files[size_t(due.index)];
      if (Known(due)) {
        known.sharedFacts = std::move(due.read->sharedFacts);
        known.definitionSpellings = std::move(due.read->definitionSpellings);
        known.callSpellings = std::move(due.read->callSpellings);
        ResolveCalls(due.index);
        continue;
      }
      if (due.read)
        due.done.get();  // what the reading threw, if anything, is thrown here
      else
        due.read = ReadNow(due.path);
      AppFile& file = app_.files[size_t(due.index)];
      file.facts = std::move(due.read->facts);
      file.definitionSpellings = std::move(due.read->definitionSpellings);
      file.callSpellings = std::move(due.read->callSpellings);
      due.read.reset();
      ResolveCalls(due.index);
      if (request_.onFileRead) request_.onFileRead(due.index, app_.files[size_t(due.index)]);
    }
  }

  std::unique_ptr<AppFile> ReadNow(const std::string& path) {
    std::string bytes;
    if (!source_.Read(path, bytes)) bytes.clear();
    auto read = std::make_unique<AppFile>();
    read->facts = lang::ReadProgram(bytes, request_.lang);
    KeepSpellings(*read, bytes);
    return read;
  }

  // A file read before (AppRequest::knownFile): its facts as they were, not read again. The
  // callee is asked once for each file.
  bool Known(Due& due) {
    if (due.asked || !request_.knownFile) return due.known;
    due.asked = true;
    auto known = std::make_unique<AppFile>();
    if (!request_.knownFile(due.path, *known)) return false;
    due.read = std::move(known);
    return due.known = true;
  }

  // With workers, the next few files met are fetched and handed to them, so that they are
  // read while the files before them are handed on. A few at most: each holds its lines'
  // facts until its turn.
  void StartAhead() {
    if (!pool_) return;
    const size_t ahead = size_t(request_.threads);
    for (size_t i = 0; i < due_.size() && i < ahead; ++i) {
      Due& due = due_[i];
      if (due.read || Known(due)) continue;
      std::string bytes;
      if (!source_.Read(due.path, bytes)) bytes.clear();
      due.read = std::make_unique<AppFile>();
      AppFile* read = due.read.get();
      const lang::Lang lang = request_.lang;
      due.done = pool_->Run([read, lang, bytes = std::move(bytes)] {
        read->facts = lang::ReadProgram(bytes, lang);
        KeepSpellings(*read, bytes);
      });
    }
  }

  std::string RelativeToFolder(const std::string& path) const {
    std::string folder = request_.folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!folder.empty() && path.compare(0, folder.size(), folder) == 0)
      return path.substr(folder.size());
    return path;
  }

  static void KeepSpellings(AppFile& file, std::string_view bytes) {
    const std::vector<size_t> starts = LineStarts(bytes);
    for (const lang::Definition& d : file.facts.definitions)
      file.definitionSpellings.emplace_back(Written(bytes, starts, d.place));
    for (const lang::Call& c : file.facts.calls)
      file.callSpellings.emplace_back(Written(bytes, starts, c.place));
  }

  // The file each call reaches (met now, read after the files met before it).
  void ResolveCalls(int index) {
    const size_t count = app_.files[size_t(index)].Facts().calls.size();
    std::vector<int32_t> reached(count, -1);
    const std::vector<bool> routines = RoutineNames(app_.files[size_t(index)].Facts());
    // A file calls the same names many times: each is looked up once (its kind and spelling
    // decide the names looked for, the file's folder and routines being the same).
    struct Answer {
      int32_t file = -1;
      std::string missing;  // the name looked for first, when none was found; else empty
    };
    std::unordered_map<std::string, Answer> answers;
    std::string key;
    for (size_t c = 0; c < count; ++c) {
      const lang::ProgramFacts& facts = app_.files[size_t(index)].Facts();  // `files` may grow
      const lang::Call call = facts.calls[c];  // a copy: FileFor may move the facts
      const std::string& written = app_.files[size_t(index)].callSpellings[c];
      key.assign(1, char(call.kind));
      key += call.builtin ? '1' : '0';
      key += call.target == lang::kNoName ? '-' : '+';
      key += written;
      auto known = answers.find(key);
      if (known == answers.end()) {
        Answer answer;
        std::vector<std::string> names = NamesLookedFor(facts, routines, call, written);
        if (!names.empty()) {
          WithTheCallersFolderFirst(app_.files[size_t(index)].path, names);
          const bool include = call.kind == lang::CallKind::include;
          for (const std::string& name : names)
            if ((answer.file = FileFor(name, include)) >= 0) break;
          const bool onlyIfThere = call.kind == lang::CallKind::function;
          if (answer.file < 0 && !onlyIfThere) answer.missing = names.front();
        }
        known = answers.emplace(key, std::move(answer)).first;
      }
      reached[c] = known->second.file;
      if (!known->second.missing.empty())
        app_.missing.push_back(AppMissingFile{index, int(c), known->second.missing});
    }
    app_.files[size_t(index)].callFiles = std::move(reached);
  }

  const AppRequest& request_;
  SourceText& source_;
  Application app_;
  std::vector<std::string> includeFolders_;  // request_.includeFolders within its folder
  std::unordered_map<std::string, int> byPath_;
  std::unordered_map<std::string, int> lookedUp_;  // a name as called -> FileFor's answer
  std::deque<Due> due_;                            // files met, to be read
  std::unique_ptr<ParsePool> pool_;  // after due_: its jobs end before the files they fill go
};

// The files in the order the listing takes them: the mains, what they reach breadth first,
// then the unreached.
void PutInListingOrder(Application& app) {
  std::vector<int> order;
  std::vector<bool> placed(app.files.size(), false);
  std::deque<int> due;
  for (int m : app.mains)
    if (m >= 0) due.push_back(m);
  while (!due.empty()) {
    const int f = due.front();
    due.pop_front();
    if (placed[size_t(f)]) continue;
    placed[size_t(f)] = true;
    order.push_back(f);
    for (int32_t next : app.files[size_t(f)].callFiles)
      if (next >= 0) due.push_back(next);
  }
  for (size_t f = 0; f < app.files.size(); ++f)
    if (!placed[f]) order.push_back(int(f));
  std::vector<int> newIndex(app.files.size());
  std::vector<AppFile> files;
  files.reserve(app.files.size());
  for (int f : order) {
    newIndex[size_t(f)] = int(files.size());
    files.push_back(std::move(app.files[size_t(f)]));
  }
  for (AppFile& file : files)
    for (int32_t& next : file.callFiles)
      if (next >= 0) next = newIndex[size_t(next)];
  for (int& m : app.mains)
    if (m >= 0) m = newIndex[size_t(m)];
  for (AppMissingFile& missing : app.missing) missing.file = newIndex[size_t(missing.file)];
  app.files = std::move(files);
}

}  // namespace

Application ReadApplication(const AppRequest& request, SourceText& source) {
  Application app = Walk(request, source).Run();
  PutInListingOrder(app);
  return app;
}

void TakeMains(Application& app, const std::vector<int>& mains) {
  app.mains = mains;
  for (AppFile& file : app.files) file.reachedBy.clear();
  for (size_t m = 0; m < app.mains.size(); ++m)
    if (app.mains[m] >= 0) Reach(app, app.mains[m], int(m));
  PutInListingOrder(app);
}

bool IsBuiltProgram(std::string_view name) {
  if (!HasExtension(name)) return false;
  std::string extension(name.substr(name.rfind('.')));
  for (char& c : extension) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (std::string_view built : {".EXE", ".APP", ".FXP", ".COM", ".DLL", ".FLL"})
    if (extension == built) return true;
  return false;
}
