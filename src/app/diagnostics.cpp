// Findings in the GNU form, and the checks that fail a run.
#include "app/diagnostics.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "calls/call_graph.h"
#include "map/run_map.h"
#include "platform/dos_file.h"

namespace {

// CheckName indexes this table with the value of a Check, and AddCheckNamed casts an index back to
// one, so the names must stand in the order of the enumerators. A new check needs its name at the
// same position: an entry left out at the end would still compile, as an empty name.
constexpr std::array<std::string_view, kCheckCount> kCheckNames = {
    "missing", "dynamic", "twice", "never-called", "used-once", "same-10"};

// Editors read the line up to its end: a line break in the text would start a new finding.
void AppendOnOneLine(std::string& line, std::string_view text) {
  for (char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
}

// Bytes from 128 up count as part of a word, so a name next to an accented letter is not taken for
// a whole word. The parameter is unsigned because a plain char may be negative there and would
// miss the last test.
bool IsWordByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c >= 128;
}

unsigned char Upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// The loop is bounded by a alone, so b must be at least as long; ColumnOfWord passes two views of
// equal length. Only ASCII letters are folded, and higher bytes must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A write may take fewer bytes than it is given, to a pipe for example, so the loop goes on
    // from what was taken.
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;  // standard error gone: nowhere else to say it
    done += size_t(n);
  }
}

}  // namespace

std::string_view CheckName(Check check) {
  return kCheckNames[size_t(check)];
}

bool AddCheckNamed(std::string_view name, CheckSet& set) {
  if (name == "any") return set.AddAll(), true;
  for (size_t i = 0; i < kCheckNames.size(); ++i)
    if (name == kCheckNames[i]) return set.Add(Check(i)), true;
  return false;
}

// Names are added to the set as they are met and the set is not cleared first, so after a failure
// it keeps the names before the bad one. With "missing,foo", missing is added, bad becomes "foo"
// and the result is false. An empty list, a doubled comma or a trailing comma fails with bad
// empty.
bool ParseCheckList(std::string_view list, CheckSet& set, std::string& bad) {
  if (list.empty()) return bad.clear(), false;
  for (;;) {
    size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    if (!AddCheckNamed(name, set)) return bad = std::string(name), false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

std::string CheckNames() {
  std::string names;
  for (std::string_view name : kCheckNames) names += std::string(name) + ", ";
  // Drops the ", " that the loop leaves after the last name.
  names.resize(names.size() - 2);
  return names + " or any";
}

std::string DiagnosticLine(const Diagnostic& finding) {
  std::string line;
  AppendOnOneLine(line, finding.path);
  line += ':' + std::to_string(finding.line > 0 ? finding.line : 1);
  line += ':' + std::to_string(finding.column > 0 ? finding.column : 1);
  line += ": warning: ";
  AppendOnOneLine(line, finding.text);
  std::string_view tag = finding.isCheck ? CheckName(finding.check) : finding.warningTag;
  if (!tag.empty()) {
    line += " [";
    line += tag;
    line += ']';
  }
  line += '\n';
  return line;
}

// Findings with isCheck false never fail the run, whatever their check field holds: UnreachedFiles
// fills that field with a value that means nothing.
bool FailsRun(const std::vector<Diagnostic>& findings, const CheckSet& failOn) {
  for (const Diagnostic& finding : findings)
    if (finding.isCheck && failOn.Has(finding.check)) return true;
  return false;
}

void WriteDiagnostics(const std::vector<Diagnostic>& findings) {
  constexpr size_t kPiece = 64 * 1024;
  std::string text;
  for (const Diagnostic& finding : findings) {
    text += DiagnosticLine(finding);
    // Whole lines are gathered up to about 64 KB before a write, so many findings do not cost one
    // system call each. What remains is written after the loop.
    if (text.size() >= kPiece) WriteAll(text), text.clear();
  }
  WriteAll(text);
}

// Gives the column counted from 1, or 0 when the word is not there as a whole word, in either
// letter case. Looking for "sub" in "DO SUBX WITH SUB", the match at column 4 is refused because X
// follows it, and the result is 14.
long ColumnOfWord(std::string_view line, std::string_view word) {
  if (word.empty() || word.size() > line.size()) return 0;
  for (size_t at = 0; at + word.size() <= line.size(); ++at) {
    if (at > 0 && IsWordByte(line[at - 1])) continue;
    if (at + word.size() < line.size() && IsWordByte(line[at + word.size()])) continue;
    if (SameLetters(line.substr(at, word.size()), word)) return long(at) + 1;
  }
  return 0;
}

// Each path is read once and kept. A file that cannot be opened is kept too, as empty text with
// one line, so it is not tried again. The caller should be done with the reference before the next
// Load, which may add to files_.
const SourceLines::File& SourceLines::Load(const std::string& path) {
  for (const File& file : files_)
    if (file.path == path) return file;
  File file;
  file.path = path;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) file.text.append(block, n);
    std::fclose(in);
  }
  // Line n begins at starts[n - 1]. The text "a\nb\n" gives 0, 2 and 4, the last being the empty
  // line after the final break.
  file.starts.push_back(0);
  for (size_t at = 0; (at = file.text.find('\n', at)) != std::string::npos; ++at)
    file.starts.push_back(at + 1);
  files_.push_back(std::move(file));
  return files_.back();
}

long SourceLines::ColumnOf(const std::string& path, long line, std::string_view word) {
  const File& file = Load(path);
  // A line outside the file, as when the file could not be read, gives column 1, the same as a
  // word not found.
  if (line < 1 || size_t(line) > file.starts.size()) return 1;
  size_t begin = file.starts[size_t(line - 1)];
  size_t end = size_t(line) < file.starts.size() ? file.starts[size_t(line)] : file.text.size();
  long column = ColumnOfWord(std::string_view(file.text).substr(begin, end - begin), word);
  return column > 0 ? column : 1;
}

namespace {

struct RecordPlaces {
  const RunMap& map;
  SourceLines& lines;
  std::vector<std::string> paths;  // of each file of the record, as on disk

  // At a place the record knows by line only, or (column > 0) by line and column.
  PlacedFinding At(int file, long line, long column, std::string_view word, Check check,
                   std::string text, long length = 0) {
    PlacedFinding p;
    Diagnostic& d = p.finding;
    d.path = paths[size_t(file)];
    d.line = line;
    // A column from the record is taken as it is. Otherwise the word is searched for in the source
    // line, which may load the file; with no line either, the column is 1 and nothing is loaded.
    d.column = column > 0 ? column : line > 0 ? lines.ColumnOf(d.path, line, word) : 1;
    d.check = check;
    d.text = std::move(text);
    // The length belongs to the recorded column, so it is dropped when the column was searched for
    // or defaulted.
    p.length = column > 0 ? length : 0;
    return p;
  }

  PlacedFinding AtDefinition(int index, Check check, std::string text) {
    const MapDefinition& def = map.definitions[size_t(index)];
    return At(def.file, def.sourceLine, def.column, def.name, check, std::move(text), def.length);
  }

  static DiagnosticPlace RelatedOf(const PlacedFinding& p, std::string text) {
    const Diagnostic& d = p.finding;
    return DiagnosticPlace{d.path, d.line, d.column, p.length, std::move(text)};
  }

  // The first reference of a name: its place in the language reading, else its listing line.
  PlacedFinding AtFirstReference(const MapName& name, Check check, std::string text) {
    if (map.places && name.firstRef < map.refPlaces.size()) {
      const MapPlace& at = map.refPlaces[name.firstRef];
      return At(at.file, at.line, at.column, name.name, check, std::move(text), at.length);
    }
    // The sign of a reference is not part of its line number, so it is taken off. The name must
    // have at least one reference, which is why the callers skip names whose refCount is 0.
    const long listingLine = std::abs(long(MapRefsOf(map, name)[0]));
    const int file = MapFileOf(map, listingLine);
    // A listing line that belongs to no file is put in file 0, which exists because
    // RecordPlacedFindings returns early when the record has no files.
    return At(file < 0 ? 0 : file, MapSourceLineOf(map, listingLine), 0, name.name, check,
              std::move(text));
  }
};

std::string KindOf(const MapDefinition& def) {
  return def.kind == MapKind::function ? "function " : "procedure ";
}

// The path of a file of the record as on disk: the language reading knows it, the dos reading
// finds it from the listed name.
std::string DiskPath(const MapFile& file, std::string_view programFolder) {
  if (!file.path.empty()) return std::string(programFolder) + file.path;
  return ResolveFileName(std::string(programFolder) + file.name);
}

}  // namespace

// The findings come grouped by check, in the order of the blocks below, and are not sorted by file
// or line.
std::vector<PlacedFinding> RecordPlacedFindings(const RunMap& map, const CallReport& report,
                                                std::string_view programFolder,
                                                SourceLines& lines) {
  RecordPlaces places{map, lines, {}};
  for (const MapFile& f : map.files) places.paths.push_back(DiskPath(f, programFolder));
  std::vector<PlacedFinding> findings;
  if (map.files.empty()) return findings;
  const CallChecks& checks = report.checks;
  for (const MissingTarget& m : checks.missing)
    for (int c : m.calls) {
      // Two steps of indexes: m.calls points into report.calls, and the call field there points
      // into map.calls.
      const MapCallView call = map.calls[size_t(report.calls[size_t(c)].call)];
      findings.push_back(
          places.At(call.file, call.sourceLine, call.column, call.target, Check::missing,
                    m.name + " is called but is neither defined nor a file", call.length));
    }
  for (const MapPlace& at : map.dynamicPlaces)
    findings.push_back(places.At(at.file, at.line, at.column, "", Check::dynamic,
                                 "the program called here is known only when it runs", at.length));
  for (int d : checks.neverCalled) {
    const MapDefinition& def = map.definitions[size_t(d)];
    findings.push_back(
        places.AtDefinition(d, Check::neverCalled, KindOf(def) + def.name + " is never called"));
  }
  for (const DefinedMoreThanOnce& twice : checks.definedTwice) {
    const MapDefinition& kept = map.definitions[size_t(twice.kept)];
    const std::string keptAt =
        places.paths[size_t(kept.file)] + ":" + std::to_string(kept.sourceLine);
    // Marks where this name's findings begin. Their related places can be filled in only once all
    // of them have been pushed and have their columns.
    const size_t first = findings.size();
    for (int d : twice.definitions) {
      std::string text = twice.name + " is defined " + std::to_string(twice.definitions.size()) +
                         " times; " +
                         (d == twice.kept ? "calls go to this one" : "calls go to " + keptAt);
      findings.push_back(places.AtDefinition(d, Check::twice, std::move(text)));
    }
    // Each of them names every definition of the name.
    std::vector<DiagnosticPlace> all;
    for (size_t i = first; i < findings.size(); ++i)
      all.push_back(places.RelatedOf(findings[i], "a definition of " + twice.name));
    for (size_t i = first; i < findings.size(); ++i) findings[i].related = all;
  }
  for (int n : checks.usedOnce) {
    const MapName& name = map.names[size_t(n)];
    if (name.refCount == 0) continue;
    findings.push_back(
        places.AtFirstReference(name, Check::usedOnce, name.name + " is used only once"));
  }
  for (const AlikeInTen& group : checks.sameTen) {
    std::string all;
    for (int n : group.names) all += (all.empty() ? "" : ", ") + map.names[size_t(n)].name;
    // Findings from here on run parallel to named: findings[first + k] is about named[k]. A name
    // without references is left out of both, though the text in all still lists it.
    const size_t first = findings.size();
    std::vector<std::string_view> named;
    for (int n : group.names) {
      const MapName& name = map.names[size_t(n)];
      if (name.refCount == 0) continue;
      named.push_back(name.name);
      findings.push_back(places.AtFirstReference(
          name, Check::same10,
          name.name + " is one variable with the others of its first 10 characters: " + all));
    }
    // Each of them names the others.
    for (size_t i = first; i < findings.size(); ++i)
      for (size_t j = first; j < findings.size(); ++j)
        if (j != i)
          findings[i].related.push_back(
              places.RelatedOf(findings[j], std::string(named[j - first])));
  }
  return findings;
}

// Keeps only the finding of each placed one; the length and the related places are dropped.
std::vector<Diagnostic> RecordFindings(const RunMap& map, const CallReport& report,
                                       std::string_view programFolder, SourceLines& lines) {
  std::vector<Diagnostic> findings;
  for (PlacedFinding& p : RecordPlacedFindings(map, report, programFolder, lines))
    findings.push_back(std::move(p.finding));
  return findings;
}

std::vector<Diagnostic> UnreachedFiles(const RunMap& map, std::string_view programFolder) {
  std::vector<Diagnostic> warnings;
  // Without places in the record an empty reachedBy is not taken as a sign that no main reaches
  // the file, so there are no warnings.
  if (!map.places) return warnings;
  for (const MapFile& f : map.files)
    if (f.reachedBy.empty())
      warnings.push_back(Diagnostic{DiskPath(f, programFolder), 1, 1, "no main reaches this file",
                                    false, Check::missing, "unreached"});
  return warnings;
}
