// The record of a run's facts: the hooks that fill it as the passes go, and the look-ups that
// read it.
#include "map/run_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Drops every byte up to the blank at both ends, tabs and line ends included. The cast keeps bytes
// above 127 from counting as negative and being trimmed too. The result points into the caller's
// text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && uint8_t(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && uint8_t(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Folds a to z alone, whatever the locale; other bytes, accented letters among them, stay as they
// are.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trimmed(a);
  b = Trimmed(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// A name as look-ups compare it: blanks trimmed, in upper case.
std::string NameKey(std::string_view name) {
  std::string key(Trimmed(name));
  for (char& c : key) c = Upper(c);
  return key;
}

// Notes the new last file under the names a DO finds it by: its name, and its name without
// the extension. The first file of a name keeps it.
void IndexFile(RunMap& map) {
  if (map.filesNamed + 1 != map.files.size()) return;  // the index covers too few: none kept
  const int i = int(map.files.size()) - 1;
  std::string_view file = map.files.back().name;
  // emplace leaves an entry that is already there, which is how the first file keeps the name.
  map.fileNamed.emplace(NameKey(file), i);
  size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) map.fileNamed.emplace(NameKey(file.substr(0, dot)), i);
  map.filesNamed = map.files.size();
}

// Notes the new last run of lines with the runs of its file.
void IndexRun(RunMap& map) {
  // Works only on the newest run, with every earlier one already covered. Once one has been missed
  // the index stays behind, and MapListingLineOf searches the lines themselves.
  if (map.runsIndexed + 1 != map.lines.size()) return;
  map.runsIndexed = map.lines.size();
  const MapLineRun& run = map.lines.back();
  if (map.lines.size() >= 2) {  // the run before ends where this one starts
    const MapLineRun& before = map.lines[map.lines.size() - 2];
    if (before.sourceLine != 0 && before.file >= 0) {
      std::vector<long>& reach = map.sourceReachOf[size_t(before.file)];
      long end = before.sourceLine + (run.listingLine - before.listingLine);
      // Keeping the highest end so far makes the list rise, which the binary search in
      // MapListingLineOf depends on.
      reach.push_back(reach.empty() ? end : std::max(reach.back(), end));
    }
  }
  if (run.sourceLine == 0 || run.file < 0) return;
  // The three tables are indexed by the same file number, so they grow together; a file not met
  // yet starts out as rising.
  if (map.sourceRunsOf.size() <= size_t(run.file)) {
    map.sourceRunsOf.resize(size_t(run.file) + 1);
    map.sourceReachOf.resize(size_t(run.file) + 1);
    map.sourceRunsRise.resize(size_t(run.file) + 1, true);
  }
  std::vector<uint32_t>& runs = map.sourceRunsOf[size_t(run.file)];
  // A start equal to the one before already ends the rise, and nothing but MapReindex sets the
  // flag again.
  if (!runs.empty() && map.lines[runs.back()].sourceLine >= run.sourceLine)
    map.sourceRunsRise[size_t(run.file)] = false;
  runs.push_back(uint32_t(map.lines.size() - 1));
}

long Whole(double line) {
  return long(std::llround(line));
}

// Characters that are not digits are skipped, not treated as the end: "  123*" gives 123, and a
// blank field gives 0.
long ParseNumber(std::string_view text) {
  long value = 0;
  for (char c : Trimmed(text))
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  return value;
}

MapRef Ref(long line, bool outside) {
  // Lines too large for the four bytes of a MapRef are held at its maximum, so the sign is left
  // free to carry the outside mark.
  long capped = std::min<long>(line, std::numeric_limits<MapRef>::max());
  return MapRef(outside ? -capped : capped);
}

// SET PROCEDURE TO names one file: the first name after it on the line.
bool SetProcedureNamed(const RunMap& map, double listingLine) {
  // Looking at the last call is enough, since a name recorded on this line by the same command is
  // the newest entry.
  return !map.calls.empty() && map.calls.back().how == MapCallKind::setProcedure &&
         map.calls.back().listingLine == Whole(listingLine);
}

}  // namespace

void MapBeginFile(RunMap& map, std::string_view name) {
  MapFile file;
  file.name = std::string(name);
  map.files.push_back(std::move(file));
  IndexFile(map);
  // Lines, definitions and calls noted from here on take this index as their file, and the line
  // count starts again from 0.
  map.currentFile = int(map.files.size()) - 1;
  map.currentDefinition = -1;
  map.lineRead = 0;
  map.fileEnded = false;
}

void MapReindex(RunMap& map) {
  // IndexFile and IndexRun each handle just the newest entry, so the lists are moved out and put
  // back one by one, in their old order.
  std::vector<MapFile> files = std::move(map.files);
  map.files.clear();
  map.fileNamed.clear();
  map.filesNamed = 0;
  for (MapFile& f : files) {
    map.files.push_back(std::move(f));
    IndexFile(map);
  }
  map.definitionNamed.clear();
  // Assignment replaces an earlier entry, so the last definition of a name wins, as it does in
  // MapDefinitionBegins.
  for (size_t i = 0; i < map.definitions.size(); ++i)
    map.definitionNamed[NameKey(map.definitions[i].name)] = int(i);
  map.definitionsNamed = map.definitions.size();
  std::vector<MapLineRun> lines = std::move(map.lines);
  map.lines.clear();
  map.sourceRunsOf.clear();
  map.sourceReachOf.clear();
  map.sourceRunsRise.clear();
  map.runsIndexed = 0;
  for (const MapLineRun& run : lines) {
    map.lines.push_back(run);
    IndexRun(map);
  }
}

void MapEndFile(RunMap& map) {
  map.fileEnded = true;
  map.currentDefinition = -1;
  map.lineRead = 0;
}

void MapLineRead(RunMap& map, bool atEnd) {
  map.sourceDue = false;
  if (map.currentFile < 0 || atEnd || map.fileEnded) {
    map.lineRead = 0;
    return;
  }
  // The file's count of lines read doubles as the number of the line just read.
  map.lineRead = ++map.files[size_t(map.currentFile)].sourceLines;
}

void MapListed(RunMap& map, double listingLine) {
  long number = Whole(listingLine);
  // The source line is used up by the first listing line after it; further listing lines count as
  // added ones until sourceDue is set again.
  long source = map.sourceDue ? map.lineRead : 0;
  map.sourceDue = false;
  // Listing lines have to rise, as MapRunOf searches the runs by halves; a number already passed
  // is ignored.
  if (map.currentFile < 0 || number <= map.lastListed) return;
  map.lastListed = number;
  MapFile& file = map.files[size_t(map.currentFile)];
  if (!map.fileEnded) {
    if (file.firstLine == 0) file.firstLine = number;
    file.lastLine = number;
  }
  if (!map.lines.empty()) {
    const MapLineRun& last = map.lines.back();
    long step = number - last.listingLine;
    bool continues = last.file == map.currentFile &&
                     (source == 0 ? last.sourceLine == 0 : last.sourceLine + step == source);
    if (continues) return;
  }
  map.lines.push_back(MapLineRun{number, source, map.currentFile});
  IndexRun(map);
}

// Records the definition under the file and source line now being read, and makes it the caller of
// the calls that follow. Any kind other than 'F' is taken as a procedure.
void MapDefinitionBegins(RunMap& map, std::string_view name, char kind, double beginLine) {
  MapDefinition d;
  d.name = std::string(Trimmed(name));
  d.kind = kind == 'F' ? MapKind::function : MapKind::procedure;
  d.file = std::max(map.currentFile, 0);
  d.sourceLine = map.lineRead;
  d.beginLine = Whole(beginLine);
  // The start-up routine: the first one, on the line of the main program file's first word.
  if (map.startsAtFirstRoutine && map.currentFile == 0 && map.definitions.empty() &&
      map.firstStatementLine == d.sourceLine) {
    // This comes before the definition is added, while the list is still empty, so a later routine
    // cannot be taken for the start-up one.
    MapCall call;
    call.target = d.name;
    for (char& c : call.target)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    call.file = 0;
    call.listingLine = d.beginLine;
    call.sourceLine = d.sourceLine;
    map.calls.push_back(std::move(call));
  }
  map.definitions.push_back(std::move(d));
  if (map.definitionsNamed + 1 == map.definitions.size()) {
    // A later definition of the same name replaces the earlier one, so MapFindDefinition gives the
    // last one met.
    map.definitionNamed[NameKey(map.definitions.back().name)] = int(map.definitions.size()) - 1;
    map.definitionsNamed = map.definitions.size();
  }
  map.currentDefinition = int(map.definitions.size()) - 1;
  map.definitionNameDue = true;
}

void MapDefinitionEnds(RunMap& map, std::string_view name, double endLine) {
  // Searches from the newest back for one still open. If SAVE begins at 10 and again at 20, an end
  // reported at 20 skips the second, since 20 is not below 20, and closes the first.
  for (size_t i = map.definitions.size(); i-- > 0;) {
    MapDefinition& d = map.definitions[i];
    // The same name begun again on the PROCEDURE line that this end comes before is not
    // the one that ends.
    if (d.endLine == 0 && d.beginLine < Whole(endLine) && SameName(d.name, name)) {
      d.endLine = Whole(endLine);
      // An end of its own (FoxPro's ENDPROC): what follows belongs to the file again. The end
      // of an earlier definition that a new one closes leaves the new one current.
      if (int(i) == map.currentDefinition) map.currentDefinition = -1;
      return;
    }
  }
}

namespace {

// The name of the definition that has just begun, as in FUNCTION name(params): no call.
bool IsOwnDefinitionName(const RunMap& map, std::string_view name) {
  return map.currentDefinition >= 0 &&
         SameName(map.definitions[size_t(map.currentDefinition)].name, name);
}

}  // namespace

void MapNameScanned(RunMap& map, std::string_view name, bool afterDo, bool procedureFile,
                    bool beforeParenthesis, double listingLine) {
  // Done before any return below, because the first word of the main file counts whether or not it
  // is a call.
  if (map.firstStatementLine == 0 && map.currentFile == 0) map.firstStatementLine = map.lineRead;
  // The flag lasts for one name only. In FUNCTION FACT(n) the first FACT is passed over, while a
  // FACT(n - 1) further down is recorded as a call.
  const bool ownName = map.definitionNameDue && IsOwnDefinitionName(map, name);
  map.definitionNameDue = false;
  MapCallKind how;
  if (afterDo && map.callDue)
    how = MapCallKind::doCall;
  else if (procedureFile && !SetProcedureNamed(map, listingLine))
    how = MapCallKind::setProcedure;
  else if (beforeParenthesis && !ownName)
    how = MapCallKind::parenthesis;
  else
    return;
  // Reached only when a call is recorded; a name that returns above leaves callDue standing until
  // a call or the next keyword changes it.
  map.callDue = false;
  MapCall call;
  call.target = std::string(name);
  call.how = how;
  // This is -1 when the call stands outside every definition.
  call.caller = map.currentDefinition;
  call.file = std::max(map.currentFile, 0);
  call.listingLine = Whole(listingLine);
  call.sourceLine = map.lineRead;
  map.calls.push_back(std::move(call));
}

void MapIncludeScanned(RunMap& map, std::string_view file, double listingLine) {
  map.includes.push_back(MapInclude{std::string(file), Whole(listingLine)});
}

void MapXrefBegins(RunMap& map, size_t references) {
  // Without allRefs a name keeps one reference at most, so room for all of them would be wasted.
  if (map.allRefs) map.refs.reserve(map.refs.size() + references);
}

void MapXrefName(RunMap& map, std::string_view name) {
  // Has to come before the name's references: it notes where the next one will land, in refs and
  // in the spill, and they then follow in one unbroken run.
  map.names.push_back(
      MapName{std::string(name), map.refs.size(), 0, map.refSpill ? map.refSpill->size() : 0});
}

void MapXrefRef(RunMap& map, double listingLine, bool outsideBlocks) {
  if (map.names.empty()) return;
  // The sign of the incoming line is dropped; outsideBlocks alone decides whether the stored
  // reference is negative.
  const MapRef ref = Ref(Whole(std::fabs(listingLine)), outsideBlocks);
  // The count is tested before it is raised, so without allRefs just the first reference gets in.
  // A name with three then has one entry in refs, a count of 3, and three in the spill if there is
  // one.
  if (map.allRefs || map.names.back().refCount == 0) map.refs.push_back(ref);
  if (map.refSpill) map.refSpill->Add(ref);
  ++map.names.back().refCount;
}

void MapXrefCodedRefs(RunMap& map, const uint32_t* codes, size_t count) {
  if (map.names.empty() || count == 0) return;
  MapName& name = map.names.back();
  for (const uint32_t* end = codes + count; codes < end; ++codes) {
    const MapRef line = MapRef(*codes >> 1);  // a line 0 is never outside
    const MapRef ref = *codes & 1 ? -line : line;
    if (map.allRefs || name.refCount == 0) map.refs.push_back(ref);
    if (map.refSpill) map.refSpill->Add(ref);
    ++name.refCount;
  }
}

void MapXrefRefText(RunMap& map, std::string_view field) {
  MapXrefRef(map, double(ParseNumber(field)), field.find('*') != std::string_view::npos);
}

void MapIndexRowWritten(RunMap& map, MapIndexList list, std::string_view name,
                        std::string_view file, std::string_view kind, std::string_view begin,
                        std::string_view end, bool sub) {
  MapIndexRow row;
  row.list = list;
  row.name = std::string(Trimmed(name));
  row.file = std::string(Trimmed(file));
  kind = Trimmed(kind);
  // Only the first character is kept, and a blank field gives 0, as front() may not be called on
  // an empty view.
  row.kind = kind.empty() ? 0 : kind.front();
  row.beginLine = ParseNumber(begin);
  row.endLine = ParseNumber(end);
  row.sub = sub;
  map.indexRows.push_back(std::move(row));
}

void MapTotal(RunMap& map, std::string_view label, std::string_view value) {
  map.totals.emplace_back(std::string(Trimmed(label)), std::string(Trimmed(value)));
}

const MapLineRun* MapRunOf(const RunMap& map, long listingLine) {
  auto after =
      std::upper_bound(map.lines.begin(), map.lines.end(), listingLine,
                       [](long line, const MapLineRun& run) { return line < run.listingLine; });
  if (after == map.lines.begin()) return nullptr;
  return &*(after - 1);
}

long MapSourceLineOf(const RunMap& map, long listingLine) {
  const MapLineRun* run = MapRunOf(map, listingLine);
  if (!run || run->sourceLine == 0) return 0;
  return run->sourceLine + (listingLine - run->listingLine);
}

int MapFileOf(const RunMap& map, long listingLine) {
  const MapLineRun* run = MapRunOf(map, listingLine);
  return run ? run->file : -1;
}

size_t MapRefCount(const RunMap& map) {
  // With a spill, refs may hold no more than each name's first reference, so its size would not be
  // the count.
  return map.refSpill ? map.refSpill->size() : map.refs.size();
}

// The result points either into map.refs or into the caller's buffer, so it holds only until that
// one is changed.
std::span<const MapRef> MapRefsRead(const RunMap& map, const MapName& n,
                                    std::vector<MapRef>& buffer) {
  if (!map.refSpill)  // without every reference, a name keeps its first
    return std::span<const MapRef>(MapRefsOf(map, n),
                                   map.allRefs ? n.refCount : std::min<size_t>(n.refCount, 1));
  buffer.resize(n.refCount);
  map.refSpill->Read(n.spilledRef, n.refCount, buffer.data());
  return buffer;
}

// Serves a name from the block in memory when all its references lie there, and otherwise reads a
// new block starting at the name. With a spill, the span lasts until the next call that has to
// read.
std::span<const MapRef> MapRefReader::Of(const MapName& n) {
  if (!map_.refSpill) return MapRefsRead(map_, n, block_);
  // A block of 65536 from place 0 does not hold a name with 5 references at 65534, which ends at
  // 65539; the next block then starts at 65534.
  const bool held = n.spilledRef >= from_ && n.spilledRef + n.refCount <= from_ + block_.size();
  if (!held) {
    const size_t left = map_.refSpill->size() - std::min(n.spilledRef, map_.refSpill->size());
    // A name with more references than kBlock gets a block of its own size, so its span is never
    // split; near the end the block shrinks to what is left.
    block_.resize(std::max(n.refCount, std::min(kBlock, left)));
    from_ = n.spilledRef;
    map_.refSpill->Read(from_, block_.size(), block_.data());
  }
  return std::span<const MapRef>(block_.data() + (n.spilledRef - from_), n.refCount);
}

int MapFindDefinition(const RunMap& map, std::string_view name) {
  if (map.definitionsNamed == map.definitions.size()) {
    auto found = map.definitionNamed.find(NameKey(name));
    return found == map.definitionNamed.end() ? -1 : found->second;
  }
  // Searched from the back so that it gives the last definition met, as the index does.
  for (size_t i = map.definitions.size(); i-- > 0;)
    if (SameName(map.definitions[i].name, name)) return int(i);
  return -1;
}

int MapFindFile(const RunMap& map, std::string_view name) {
  if (map.filesNamed == map.files.size()) {
    auto found = map.fileNamed.find(NameKey(name));
    return found == map.fileNamed.end() ? -1 : found->second;
  }
  // Each file is tried under both its names before the next one, so the first file that matches
  // wins here as in the index.
  for (size_t i = 0; i < map.files.size(); ++i) {
    std::string_view file = map.files[i].name;
    if (SameName(file, name)) return int(i);
    size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && SameName(file.substr(0, dot), name)) return int(i);
  }
  return -1;
}

namespace {

// The listing line of `sourceLine` in run i of the lines, 0 when the run does not hold it.
long ListingLineIn(const RunMap& map, size_t i, int file, long sourceLine) {
  const MapLineRun& run = map.lines[i];
  if (run.file != file || run.sourceLine == 0 || sourceLine < run.sourceLine) return 0;
  // The last run has no next one to end it, so it ends after the last line listed.
  long next = i + 1 < map.lines.size() ? map.lines[i + 1].listingLine : map.lastListed + 1;
  long listing = run.listingLine + (sourceLine - run.sourceLine);
  // A source line past the run's end would land on a listing line that belongs to the next run.
  return listing < next ? listing : 0;
}

}  // namespace

long MapListingLineOf(const RunMap& map, int file, long sourceLine) {
  if (map.runsIndexed == map.lines.size() && file >= 0) {
    // No run of source lines has been noted for a file this high.
    if (size_t(file) >= map.sourceRunsOf.size()) return 0;
    const std::vector<uint32_t>& runs = map.sourceRunsOf[size_t(file)];
    if (map.sourceRunsRise[size_t(file)]) {
      // The runs that start at or before the line, and among them the first that reaches
      // past it: the one a search from the first run would find.
      const size_t starting = size_t(std::upper_bound(runs.begin(), runs.end(), sourceLine,
                                                      [&map](long line, uint32_t run) {
                                                        return line < map.lines[run].sourceLine;
                                                      }) -
                                     runs.begin());
      const std::vector<long>& reach = map.sourceReachOf[size_t(file)];
      const size_t first =
          size_t(std::upper_bound(reach.begin(), reach.end(), sourceLine) - reach.begin());
      if (first < std::min(starting, reach.size()))
        return ListingLineIn(map, runs[first], file, sourceLine);
      // The last run of all is still open: its reach is the last line listed.
      if (reach.size() < runs.size() && starting == runs.size())
        return ListingLineIn(map, runs.back(), file, sourceLine);
      return 0;
    }
    // The starts are out of order here, so halving would not work; the runs are tried in listing
    // order and the first to hold the line wins.
    for (uint32_t run : runs)
      if (long listing = ListingLineIn(map, run, file, sourceLine)) return listing;
    return 0;
  }
  // The index does not cover every run, or the file is negative, so all the lines are gone
  // through.
  for (size_t i = 0; i < map.lines.size(); ++i)
    if (long listing = ListingLineIn(map, i, file, sourceLine)) return listing;
  return 0;
}
