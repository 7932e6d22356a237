// The record of a run's facts: the files, listing lines, definitions, calls, names with their
// references, index rows and totals that the passes find, kept as they go for the outputs that
// show more than the dos report (the HTML pages; the call tree, checks, tags and JSON).
//
// Nothing here is worked out a second time. Every fact is noted where the pass that decides it
// decides it: lines where the listing writer numbers them, definitions where the index records
// them, names and references where the cross-reference report writes them, index rows and
// totals where their reports write them. So the record cannot disagree with the dos report.
//
// The record holds compact facts, not text: a listing line costs nothing unless it starts a new
// run of lines (a new file, or a line the listing adds), a reference costs four bytes. It is
// filled only when `on` is set; every hook is behind one test of it, so a run that needs no
// record pays nothing measurable. A call is a fixed record of 24 bytes (see call_list.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "map/call_list.h"
#include "map/ref_spill.h"

enum class MapKind : uint8_t { file, procedure, function };

struct MapFile {
  std::string name;      // as the listing names it: the main program, or a called file as found
  long firstLine = 0;    // first listing line of the file (a called file: its beginning line)
  long lastLine = 0;     // last listing line of the file (a called file: its end line)
  long sourceLines = 0;  // lines read from it
  // The language reading: the path as on disk, relative to the main program's folder, and the
  // files of the mains that reach it (none: no main reaches it).
  std::string path;
  std::vector<int> reachedBy;
};

// Where a name stands in its source file: line and column counted from 1 (the column in bytes;
// 0 when the reading does not know it), and its length in bytes.
struct MapPlace {
  int file = 0;  // index into files
  int32_t line = 0;
  int32_t column = 0;
  int32_t length = 0;
};

// Consecutive listing lines of one file (the lines after a called file's end line go with it):
// listing line `listingLine + i` of the run is source line `sourceLine + i` of `file`; when
// `sourceLine` is 0 they are lines the listing adds (separators, beginning and end lines). A run
// lasts until the next one starts.
struct MapLineRun {
  long listingLine = 0;
  long sourceLine = 0;
  int file = 0;  // index into files
};

struct MapDefinition {
  std::string name;  // as the index prints it: first letter upper-cased, the rest as written
  MapKind kind = MapKind::procedure;
  int file = 0;         // index into files
  long sourceLine = 0;  // line within its source file (editors' tags want this one)
  long beginLine = 0;   // listing line the index gives as its begin
  long endLine = 0;     // listing line the index gives as its end; 0 when none was recorded
  int column = 0;       // the name's column and length in that line; 0 when not known
  int length = 0;
  std::string written;  // the language reading: the name as the file spells it
};

// A file named by an #include line.
struct MapInclude {
  std::string file;      // as the line names it, between its quotes or angle brackets
  long listingLine = 0;  // the listing line of the #include
  bool missing = false;  // not read: no such file, or one outside the application's folders
};

// A name of the cross reference, in the report's order; its references are
// refs[firstRef .. firstRef + refCount), in the report's order.
struct MapName {
  std::string name;  // as the report prints it
  size_t firstRef = 0;
  size_t refCount = 0;
  size_t spilledRef = 0;  // with a spill: the place of its first reference there
};

// A reference: the listing line, negative when the report marks it "*" (made outside every
// block).
using MapRef = int32_t;

// Which list of the indexes a row belongs to.
enum class MapIndexList : uint8_t {
  numericProcedures,
  numericFiles,
  alphabeticFunctions,
  alphabeticProcedures,
  alphabeticFiles
};

// A row as its index writes it.
struct MapIndexRow {
  MapIndexList list = MapIndexList::numericProcedures;
  std::string name;  // trimmed
  std::string file;  // trimmed; empty for called files
  char kind = 0;     // 'P', 'F' or 'I'
  long beginLine = 0;
  long endLine = 0;  // 0 when the row shows none
  bool sub = false;  // the numeric index marks it "Sub"
};

struct RunMap {
  bool on = false;  // record this run
  // The dialect starts the main program at the first routine of its file when no statement
  // comes before it: the file calls that routine on its definition line.
  bool startsAtFirstRoutine = false;

  std::vector<MapFile> files;  // the main program first, then called files in listing order
  std::vector<MapLineRun> lines;
  std::vector<MapDefinition> definitions;  // in the order they were met
  MapCallList calls;                       // in the order they were met
  std::vector<MapInclude> includes;        // in the order they were met
  std::vector<MapName> names;              // in the cross reference's order
  std::vector<MapRef> refs;
  // Whether the outputs read every reference of a name (JSON, the HTML pages); when not (the
  // call tree, checks and tags), a name keeps its first reference only, with its count, so
  // that the record does not grow with the references.
  bool allRefs = true;
  // When set (with allRefs false), every reference is also written to it, in order, for the one
  // output that reads them all once in that order (see RefSpill); shared by copies of the record.
  std::shared_ptr<RefSpill> refSpill;
  // The language reading knows where each reference stands: refPlaces[i] is the place of
  // refs[i]. Empty in the dos reading, which knows listing lines only.
  bool places = false;
  std::vector<MapPlace> refPlaces;
  long dynamicCalls = 0;                // DO (expr), DO &macro and the like: no target to resolve
  std::vector<MapPlace> dynamicPlaces;  // where each of them stands
  std::vector<MapIndexRow> indexRows;   // in the order the indexes write them
  std::vector<std::pair<std::string, std::string>> totals;  // label and value, as written

  // The recording's own place, for the hooks.
  int currentFile = -1;
  int currentDefinition = -1;      // the definition being read in the current file; -1: none
  long lineRead = 0;               // source line number of the line the scanner is reading
  bool sourceDue = false;          // the next listing line is that source line
  bool callDue = false;            // a DO was seen: the next name is what it calls
  bool definitionNameDue = false;  // a definition began: the next name may be its own name
  long lastListed = 0;             // the last listing line noted
  long firstStatementLine = 0;     // source line of the main program file's first word; 0: none
  // The called file has ended: the lines up to the next file (the blank line the main file
  // yields) are the listing's own, kept with it but outside its range.
  bool fileEnded = false;

  // The look-ups' indexes, kept by the hooks as they note files, definitions and lines, so
  // that a look-up costs the same however many there are. A record filled otherwise (as the
  // tests fill one) is searched whole: each index says how many entries it covers.
  std::unordered_map<std::string, int> definitionNamed;  // the name as compared -> the last
  size_t definitionsNamed = 0;
  std::unordered_map<std::string, int> fileNamed;  // each name a DO finds a file by -> the first
  size_t filesNamed = 0;
  // For each file, the runs of its source lines in listing order, while their source lines
  // rise (a file is read once, from its top; the flag goes once they do not), and for each
  // of those but a last one still open, the highest source line + 1 that it or one before it
  // reaches (a run reaches up to the next run's listing line).
  std::vector<std::vector<uint32_t>> sourceRunsOf;
  std::vector<std::vector<long>> sourceReachOf;
  std::vector<bool> sourceRunsRise;
  size_t runsIndexed = 0;
};

// --- Hooks for the passes (each caller tests `on` first) ---

// A file starts being read; the lines listed from now on are its own.
void MapBeginFile(RunMap& map, std::string_view name);
// The called file has ended; what follows until the next file are lines the listing adds.
void MapEndFile(RunMap& map);
// A source line was read into the scanner; `atEnd` when the read found no more lines.
void MapLineRead(RunMap& map, bool atEnd);
// The listing writer numbers a listing line.
void MapListed(RunMap& map, double listingLine);
// The index records a definition beginning at `beginLine`.
void MapDefinitionBegins(RunMap& map, std::string_view name, char kind, double beginLine);
// The index records the end of the definition named `name`.
void MapDefinitionEnds(RunMap& map, std::string_view name, double endLine);
// A name scanned at `listingLine`: after DO or SET PROCEDURE TO, or before a parenthesis, a
// call.
void MapNameScanned(RunMap& map, std::string_view name, bool afterDo, bool procedureFile,
                    bool beforeParenthesis, double listingLine);
// The file an #include line at `listingLine` names.
void MapIncludeScanned(RunMap& map, std::string_view file, double listingLine);
// A keyword scanned: DO makes the next name a call, any other keyword ends that (DO WHILE).
inline void MapKeywordScanned(RunMap& map, bool isDo) {
  map.callDue = isDo;
  if (map.firstStatementLine == 0 && map.currentFile == 0) map.firstStatementLine = map.lineRead;
}
// The cross reference is about to be written, with about `references` references: the record
// makes room for those it keeps at once, rather than copying them as they come.
void MapXrefBegins(RunMap& map, size_t references);
// The cross reference starts the entry of a name.
void MapXrefName(RunMap& map, std::string_view name);
// The cross reference writes a reference of the current name.
void MapXrefRef(RunMap& map, double listingLine, bool outsideBlocks);
// The same for `count` references coded as the variable table logs them (the line times two,
// plus one when made outside every block; none wide), as the report writes them at once.
void MapXrefCodedRefs(RunMap& map, const uint32_t* codes, size_t count);
// The same, from the text of a reference field as the report writes it ("  123*").
void MapXrefRefText(RunMap& map, std::string_view field);
// An index writes a row.
void MapIndexRowWritten(RunMap& map, MapIndexList list, std::string_view name,
                        std::string_view file, std::string_view kind, std::string_view begin,
                        std::string_view end, bool sub);
// The totals block writes a line.
void MapTotal(RunMap& map, std::string_view label, std::string_view value);

// The record's files, definitions or line runs were replaced as a whole (the language reading
// puts its own in): the look-ups' indexes are made again from them.
void MapReindex(RunMap& map);

// --- Reading the record ---

// The run of lines that holds `listingLine`; null before the first.
const MapLineRun* MapRunOf(const RunMap& map, long listingLine);
// The source line of a listing line, 0 for a line the listing adds or an unknown one.
long MapSourceLineOf(const RunMap& map, long listingLine);
// The file of a listing line; -1 for an unknown one.
int MapFileOf(const RunMap& map, long listingLine);
// The definition of that name the index keeps (names compared as the index compares them:
// blanks trimmed, letter case ignored): the last one met. -1 when none.
int MapFindDefinition(const RunMap& map, std::string_view name);
// The called file a name found (as DO finds it: the name itself or with an extension). -1 when
// none.
int MapFindFile(const RunMap& map, std::string_view name);
// The references of a name.
inline const MapRef* MapRefsOf(const RunMap& map, const MapName& n) {
  return map.refs.data() + n.firstRef;
}
// How many references the record keeps: in the spill when it has one, else in itself.
size_t MapRefCount(const RunMap& map);
// Every reference of a name, wherever the record keeps them: in itself, or in the spill, read
// into `buffer` (from any thread, once the cross reference is written).
std::span<const MapRef> MapRefsRead(const RunMap& map, const MapName& n,
                                    std::vector<MapRef>& buffer);
// The same for a reader that takes the names in the report's order, or near it (one for each
// thread): from the spill in large blocks, each read once.
class MapRefReader {
 public:
  explicit MapRefReader(const RunMap& map) : map_(map) {}
  std::span<const MapRef> Of(const MapName& n);

 private:
  static constexpr size_t kBlock = 65536;  // references a read from the spill moves
  const RunMap& map_;
  std::vector<MapRef> block_;
  size_t from_ = 0;  // the spill's place of block_[0]
};
// The listing line that shows line `sourceLine` of file `file`; 0 when none does.
long MapListingLineOf(const RunMap& map, int file, long sourceLine);
