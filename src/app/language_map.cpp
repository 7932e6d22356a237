// The record from the application reading: files matched with the listing's, then definitions,
// calls and names with their places and listing lines.
#include "app/language_map.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos_file.h"

namespace {

// The listing line of a source line, per file, by binary search over the file's line runs.
class ListingLines {
 public:
  ListingLines(const RunMap& map, size_t files) : runs_(files) {
    for (size_t i = 0; i < map.lines.size(); ++i) {
      const MapLineRun& run = map.lines[i];
      if (run.sourceLine == 0 || run.file < 0 || size_t(run.file) >= files) continue;
      const long next =
          i + 1 < map.lines.size() ? map.lines[i + 1].listingLine : map.lastListed + 1;
      runs_[size_t(run.file)].push_back({run.sourceLine, run.listingLine, next - run.listingLine});
    }
    for (auto& runs : runs_)
      std::sort(runs.begin(), runs.end(),
                [](const Run& a, const Run& b) { return a.sourceLine < b.sourceLine; });
  }
  // 0 when the listing does not show the line.
  long Of(int file, long sourceLine) const {
    if (file < 0 || size_t(file) >= runs_.size()) return 0;
    const std::vector<Run>& runs = runs_[size_t(file)];
    auto after = std::upper_bound(runs.begin(), runs.end(), sourceLine,
                                  [](long line, const Run& r) { return line < r.sourceLine; });
    if (after == runs.begin()) return 0;
    const Run& run = *(after - 1);
    return sourceLine - run.sourceLine < run.count ? run.listingLine + (sourceLine - run.sourceLine)
                                                   : 0;
  }

 private:
  struct Run {
    long sourceLine, listingLine, count;
  };
  std::vector<std::vector<Run>> runs_;
};

// The path of a listed file as on disk, relative to the program folder.
std::string DiskPath(const std::string& folder, const std::string& name) {
  std::string path = ResolveFileName(folder + name);
  if (!folder.empty() && path.compare(0, folder.size(), folder) == 0) path.erase(0, folder.size());
  return path;
}

// The files in the application's order, each with the listing's name and lines when the
// listing has it; the index of each listed file among them.
std::vector<int> MatchFiles(const Application& app, const std::string& folder, RunMap& map) {
  std::unordered_map<std::string, int> listed;
  for (size_t i = 0; i < map.files.size(); ++i)
    listed.emplace(DiskPath(folder, map.files[i].name), int(i));
  std::vector<MapFile> files;
  std::vector<int> newIndex(map.files.size(), -1);
  for (const AppFile& f : app.files) {
    auto it = listed.find(f.path);
    MapFile file;
    if (it != listed.end() && newIndex[size_t(it->second)] < 0) {
      file = map.files[size_t(it->second)];
      newIndex[size_t(it->second)] = int(files.size());
    } else {
      file.name = f.path;
      file.sourceLines = long(f.Facts().lines.size());
    }
    file.path = f.path;
    for (int main : f.reachedBy)
      if (main >= 0 && size_t(main) < app.mains.size())
        file.reachedBy.push_back(app.mains[size_t(main)]);
    files.push_back(std::move(file));
  }
  // A file the listing holds and the language reading does not reach stays, after them.
  for (size_t i = 0; i < map.files.size(); ++i)
    if (newIndex[i] < 0) {
      newIndex[i] = int(files.size());
      files.push_back(map.files[i]);
      files.back().path = DiskPath(folder, map.files[i].name);
    }
  for (MapLineRun& run : map.lines)
    if (run.file >= 0 && size_t(run.file) < newIndex.size()) run.file = newIndex[size_t(run.file)];
  map.files = std::move(files);
  return newIndex;
}

// The index's spelling: the first letter upper-cased, the rest as written.
void IndexSpelling(std::string& written) {
  if (!written.empty() && written[0] >= 'a' && written[0] <= 'z')
    written[0] = char(written[0] - 32);
}

MapKind KindOf(lang::DefinitionKind kind) {
  return kind == lang::DefinitionKind::function ? MapKind::function : MapKind::procedure;
}

void RecordDefinitions(const Application& app, const ListingLines& listing, RunMap& map,
                       std::vector<int>& firstDefinition) {
  map.definitions.clear();
  for (size_t f = 0; f < app.files.size(); ++f) {
    const AppFile& file = app.files[f];
    firstDefinition.push_back(int(map.definitions.size()));
    for (size_t d = 0; d < file.Facts().definitions.size(); ++d) {
      const lang::Definition& def = file.Facts().definitions[d];
      MapDefinition m;
      m.name = DefinitionName(file, d);
      m.written = file.definitionSpellings[d];
      m.kind = KindOf(def.kind);
      m.file = int(f);
      m.sourceLine = def.place.line;
      m.column = int(def.place.column);
      m.length = int(def.place.length);
      m.beginLine = listing.Of(int(f), def.beginLine);
      m.endLine = listing.Of(int(f), def.endLine);
      map.definitions.push_back(std::move(m));
    }
  }
}

MapCallKind HowOf(lang::CallKind kind) {
  switch (kind) {
    case lang::CallKind::setProcedure:
      return MapCallKind::setProcedure;
    case lang::CallKind::function:
      return MapCallKind::parenthesis;
    default:
      return MapCallKind::doCall;
  }
}

// A dialect that starts the main program at its first routine when no statement comes before
// it (Clipper): the file calls that routine on its definition line.
void RecordStartUpCall(const Application& app, const ListingLines& listing, RunMap& map) {
  if (!map.startsAtFirstRoutine || app.files.empty() || map.definitions.empty()) return;
  const lang::ProgramFacts& facts = app.files[0].Facts();
  if (facts.definitions.empty()) return;
  const lang::Definition& first = facts.definitions[0];
  for (uint32_t line = 1; line < first.beginLine && line <= facts.lines.size(); ++line)
    if (facts.lines[line - 1].flags & lang::kLineCode) return;
  const MapDefinition& d = map.definitions[0];
  MapCall call;
  call.target = std::string(facts.Text(first.name));
  call.file = 0;
  call.listingLine = listing.Of(0, first.beginLine);
  call.sourceLine = d.sourceLine;
  call.column = d.column;
  call.length = d.length;
  call.written = d.written;
  map.calls.push_back(std::move(call));
}

std::string UpperKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

// The file a DO reached is not the one its name gives as the record lists files (DO
// Examples\AutoYield, or DO SALTAS from a subfolder that found sub/SALTAS.PRG).
bool NamesOtherFile(std::string_view target, std::string_view path) {
  const std::string name = UpperKey(target), file = UpperKey(path);
  const size_t slash = file.rfind('/'), dot = file.rfind('.');
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return name != file && (!hasDot || name != file.substr(0, dot));
}

void RecordCalls(const Application& app, const ListingLines& listing,
                 const std::vector<int>& firstDefinition, RunMap& map) {
  // A DO that reached a file names it as the record lists it, unless a routine has its name.
  std::unordered_set<std::string> routines;
  for (const MapDefinition& d : map.definitions) routines.insert(UpperKey(d.name));
  map.calls.clear();
  map.includes.clear();
  map.dynamicCalls = 0;
  map.dynamicPlaces.clear();
  RecordStartUpCall(app, listing, map);
  for (size_t f = 0; f < app.files.size(); ++f) {
    const AppFile& file = app.files[f];
    for (size_t c = 0; c < file.Facts().calls.size(); ++c) {
      const lang::Call& call = file.Facts().calls[c];
      const long listed = listing.Of(int(f), call.place.line);
      if (call.kind == lang::CallKind::dynamic) {
        ++map.dynamicCalls;
        map.dynamicPlaces.push_back(MapPlace{int(f), int32_t(call.place.line),
                                             int32_t(call.place.column),
                                             int32_t(call.place.length)});
        continue;
      }
      if (call.kind == lang::CallKind::form || call.builtin || call.target == lang::kNoName ||
          IsBuiltProgram(file.Facts().Text(call.target)))
        continue;
      if (call.kind == lang::CallKind::include) {
        map.includes.push_back(MapInclude{file.callSpellings[c], listed});
        continue;
      }
      MapCall m;
      m.target = std::string(file.Facts().Text(call.target));
      const int32_t reached = c < file.callFiles.size() ? file.callFiles[c] : -1;
      if (reached >= 0 && NamesOtherFile(m.target, app.files[size_t(reached)].path) &&
          !routines.count(UpperKey(m.target)))
        m.target = app.files[size_t(reached)].path;
      m.how = HowOf(call.kind);
      m.caller = call.definition < 0 ? -1 : firstDefinition[f] + call.definition;
      m.file = int(f);
      m.listingLine = listed;
      m.sourceLine = call.place.line;
      m.column = int(call.place.column);
      m.length = int(call.place.length);
      m.written = file.callSpellings[c];
      map.calls.push_back(std::move(m));
    }
  }
}

// The references of one file in line and column order (the reader's order, unless a
// statement gave its names out of order).
std::vector<uint32_t> InPlaceOrder(const lang::ProgramFacts& facts) {
  std::vector<uint32_t> order(facts.refs.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  auto before = [&](uint32_t a, uint32_t b) {
    const lang::NameRef& x = facts.refs[a];
    const lang::NameRef& y = facts.refs[b];
    return x.line != y.line ? x.line < y.line : x.column < y.column;
  };
  if (!std::is_sorted(order.begin(), order.end(), before))
    std::stable_sort(order.begin(), order.end(), before);
  return order;
}

// The cross reference's order: names in byte order of their upper case, each name's references
// in file order, then line and column. The distinct names are sorted once; the references are
// then placed by counting, so the cost grows with their number, not with a sort of them.
void RecordNames(const Application& app, const ListingLines& listing, RunMap& map) {
  std::unordered_map<std::string_view, int> global;  // a name -> its number among all files
  std::vector<std::string_view> spelled;
  std::vector<std::vector<int>> globalOf(app.files.size());  // per file: name id -> number
  for (size_t f = 0; f < app.files.size(); ++f) {
    const lang::ProgramFacts& facts = app.files[f].Facts();
    globalOf[f].assign(facts.names.size(), -1);
    for (const lang::NameRef& r : facts.refs) {
      int& number = globalOf[f][r.name];
      if (number >= 0) continue;
      auto [it, added] = global.emplace(facts.Text(r.name), int(spelled.size()));
      if (added) spelled.push_back(it->first);
      number = it->second;
    }
  }
  std::vector<int> byName(spelled.size());
  for (size_t i = 0; i < byName.size(); ++i) byName[i] = int(i);
  std::sort(byName.begin(), byName.end(),
            [&](int a, int b) { return spelled[size_t(a)] < spelled[size_t(b)]; });
  std::vector<size_t> rank(spelled.size()), first(spelled.size() + 1, 0);
  for (size_t r = 0; r < byName.size(); ++r) rank[size_t(byName[r])] = r;
  for (size_t f = 0; f < app.files.size(); ++f)
    for (const lang::NameRef& ref : app.files[f].Facts().refs)
      ++first[rank[size_t(globalOf[f][ref.name])] + 1];
  for (size_t r = 1; r < first.size(); ++r) first[r] += first[r - 1];

  map.names.clear();
  for (size_t r = 0; r < byName.size(); ++r)
    map.names.push_back(
        MapName{std::string(spelled[size_t(byName[r])]), first[r], first[r + 1] - first[r]});
  const size_t total = first.back();
  map.refs.assign(total, 0);
  map.refPlaces.assign(total, MapPlace{});
  std::vector<size_t> next(first.begin(), first.end() - 1);
  for (size_t f = 0; f < app.files.size(); ++f) {
    const lang::ProgramFacts& facts = app.files[f].Facts();
    for (uint32_t i : InPlaceOrder(facts)) {
      const lang::NameRef& r = facts.refs[i];
      const size_t at = next[rank[size_t(globalOf[f][r.name])]]++;
      const long listed = listing.Of(int(f), r.line);
      // As the report's "*": outside every block and every routine.
      const bool outside = r.outsideBlocks && r.definition < 0;
      map.refs[at] = MapRef(outside ? -listed : listed);
      map.refPlaces[at] =
          MapPlace{int(f), int32_t(r.line), int32_t(r.column), int32_t(facts.Text(r.name).size())};
    }
  }
}

// The same names with the first reference of each only (in file order, then line and column),
// at the name's own number, and the count of them all: one pass over the references, each
// file's names counted before they are merged.
void RecordFirstReferences(const Application& app, const ListingLines& listing, RunMap& map) {
  // Short names, each file's looked up once: a plain FNV-1a hash is faster than the library's.
  struct Hash {
    size_t operator()(std::string_view name) const {
      uint64_t h = 14695981039346656037ull;
      for (char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
      return size_t(h);
    }
  };
  std::unordered_map<std::string_view, int, Hash> global;  // a name -> its number, all files
  std::vector<std::string_view> spelled;
  std::vector<size_t> counts;
  std::vector<std::pair<int, lang::NameRef>> firsts;  // the file and the first reference
  std::vector<uint32_t> count, first;                 // of each name of one file
  auto before = [](const lang::NameRef& x, const lang::NameRef& y) {
    return x.line != y.line ? x.line < y.line : x.column < y.column;
  };
  for (size_t f = 0; f < app.files.size(); ++f) {
    const lang::ProgramFacts& facts = app.files[f].Facts();
    if (f == 0) global.reserve(facts.names.size() * 2);
    count.assign(facts.names.size(), 0);
    first.assign(facts.names.size(), 0);
    // In place order (as a statement gives its names, mostly) a name's first use is its first;
    // a use out of order has each name's uses compared.
    bool inOrder = true;
    for (uint32_t i = 0; i < facts.refs.size(); ++i) {
      const lang::NameRef& r = facts.refs[i];
      if (inOrder && i > 0 && before(r, facts.refs[i - 1])) inOrder = false;
      if (count[r.name]++ == 0 || (!inOrder && before(r, facts.refs[first[r.name]])))
        first[r.name] = i;
    }
    for (uint32_t id = 0; id < count.size(); ++id) {
      if (count[id] == 0) continue;
      auto [it, added] = global.try_emplace(facts.Text(id), int(spelled.size()));
      if (added) {
        spelled.push_back(it->first);
        counts.push_back(0);
        firsts.emplace_back(int(f), facts.refs[first[id]]);
      }
      counts[size_t(it->second)] += count[id];
    }
  }
  std::vector<int> byName(spelled.size());
  for (size_t i = 0; i < byName.size(); ++i) byName[i] = int(i);
  std::sort(byName.begin(), byName.end(),
            [&](int a, int b) { return spelled[size_t(a)] < spelled[size_t(b)]; });
  map.names.clear();
  map.refs.assign(byName.size(), 0);
  map.refPlaces.assign(byName.size(), MapPlace{});
  for (size_t n = 0; n < byName.size(); ++n) {
    const size_t g = size_t(byName[n]);
    map.names.push_back(MapName{std::string(spelled[g]), n, counts[g]});
    const auto& [f, r] = firsts[g];
    const long listed = listing.Of(f, r.line);
    const bool outside = r.outsideBlocks && r.definition < 0;
    map.refs[n] = MapRef(outside ? -listed : listed);
    map.refPlaces[n] = MapPlace{f, int32_t(r.line), int32_t(r.column), int32_t(spelled[g].size())};
  }
}

}  // namespace

std::string DefinitionName(const AppFile& file, size_t definition) {
  const lang::Definition& def = file.Facts().definitions[definition];
  std::string written = file.definitionSpellings[definition];
  if (def.className != lang::kNoName && def.kind == lang::DefinitionKind::method)
    written = std::string(file.Facts().Text(def.className)) +
              (file.Facts().lang == lang::Lang::foxpro ? "." : ":") + written;
  IndexSpelling(written);
  return written;
}

void RecordApplication(const Application& app, const std::string& programFolder, RunMap& map) {
  MatchFiles(app, programFolder, map);
  const ListingLines listing(map, map.files.size());
  std::vector<int> firstDefinition;
  RecordDefinitions(app, listing, map, firstDefinition);
  RecordCalls(app, listing, firstDefinition, map);
  if (map.allRefs)
    RecordNames(app, listing, map);
  else
    RecordFirstReferences(app, listing, map);
  map.places = true;
  MapReindex(map);
}
