// The call tree and checks laid out in rows of columns: the listing line, the name (indented by
// depth in the tree), its kind and its file.
#include "calls/call_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "listing/page_layout.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "state/run_state.h"

namespace {

constexpr std::string_view kIndent = "  ";
constexpr int kDeepestIndent = 20;  // levels deeper than this are numbered, not indented
constexpr int kKindWidth = 11;
// Includes the two blanks that part the name from the kind; kWidestName below does not.
constexpr int kNarrowestName = 24;
constexpr int kWidestName = 60;

const std::string kListIndent = "        ";

// One row: the line number (blank when 0), the name padded to its column, kind and file. The
// name is put together from pieces that point into the record (an indent, a mark of a deep
// level, the name itself, a few words after it), so that making a row allocates nothing: the
// rows are made twice, and a large application's call tree has one for each call site.
struct Row {
  long line = 0;
  std::string_view indent;  // blanks
  std::string level;        // "[N] " beyond the deepest indent
  std::string_view name;
  char after[32] = {};  // " (recursive)", " (see line N)"
  uint8_t afterLength = 0;
  std::string_view kind;
  std::string_view file;
  std::string note;  // after the file

  size_t NameLength() const { return indent.size() + level.size() + name.size() + afterLength; }
  void After(std::string_view text) {
    afterLength = uint8_t(std::min(text.size(), sizeof after));
    std::memcpy(after, text.data(), afterLength);
  }
};

const std::string kBlanks(2 * 20 + 8, ' ');

std::string_view FileOfDefinition(const RunMap& map, int d) {
  return map.files[size_t(map.definitions[size_t(d)].file)].name;
}

std::string_view FileName(const RunMap& map, int file) {
  return file >= 0 ? std::string_view(map.files[size_t(file)].name) : std::string_view();
}

Row DefinitionRow(const RunMap& map, int d, size_t indent = 0) {
  const MapDefinition& def = map.definitions[size_t(d)];
  Row row;
  row.line = def.beginLine;
  row.indent = std::string_view(kBlanks).substr(0, indent);
  row.name = def.name;
  row.kind = CallNodeKind(map, CallNode{false, d});
  row.file = FileOfDefinition(map, d);
  return row;
}

// A row of a name alone, with no line, kind or file, indented by `indent` blanks.
Row NameRow(std::string_view name, std::string_view kind = {}, size_t indent = 0) {
  Row row;
  row.indent = std::string_view(kBlanks).substr(0, indent);
  row.name = name;
  row.kind = kind;
  return row;
}

// The caller of a call, on the call's line.
Row CallerRow(const RunMap& map, const ResolvedCall& call) {
  const MapCallView c = map.calls[size_t(call.call)];
  Row row;
  row.line = c.listingLine;
  row.indent = std::string_view(kBlanks).substr(0, 2 * kIndent.size());
  row.name = CallNodeName(map, call.caller);
  row.kind = CallNodeKind(map, call.caller);
  row.file = FileName(map, c.file);
  return row;
}

using RowSink = std::function<void(const Row&)>;

// A list of the reports before it is laid out: its title and what hands its rows, in order, to
// a sink. The rows are made as they are needed, twice (once for the width of the name column,
// once to write them), so that no list is ever held whole: a large application's call tree
// has a row for each call site.
struct ListSource {
  std::string title;
  std::function<void(const RowSink&)> rows;
};

// The width of the name column: the longest name, within its bounds, and two blanks.
int NameWidth(const ListSource& source, bool& none) {
  int width = kNarrowestName - 2;
  none = true;
  source.rows([&](const Row& r) {
    width = std::max(width, int(r.NameLength()));
    none = false;
  });
  return std::min(width, kWidestName) + 2;
}

std::string Heading(int width) {
  return "    Line  " + PadRight("Name", width) + PadRight("Kind", kKindWidth) + "File";
}

std::string RowText(const Row& r, int width) {
  std::string text = r.line > 0 ? FormatInt(r.line, 8) : Blanks(8);
  text += "  ";
  text += r.indent;
  text += r.level;
  text += r.name;
  text.append(r.after, r.afterLength);
  const int length = int(r.NameLength());
  if (length < width) text.append(size_t(width - length), ' ');
  if (length >= width) text += "  ";
  text += PadRight(r.kind, kKindWidth);
  text += r.file;
  text += r.note;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

const std::string kNoRows = kListIndent + "(none)";

// Lays out each row of `source` and hands its text to `each`, after `start` has been given the
// list's title and heading.
template <typename Start, typename Each>
void LayRows(const ListSource& source, Start start, Each each) {
  bool none = true;
  const int width = NameWidth(source, none);
  start(kListIndent + source.title, Heading(width));
  if (none) {
    each(kNoRows);
    return;
  }
  source.rows([&](const Row& r) { each(RowText(r, width)); });
}

CallPageList Lay(const ListSource& source) {
  CallPageList list;
  LayRows(
      source,
      [&](std::string title, std::string heading) {
        list.title = std::move(title);
        list.heading = std::move(heading);
      },
      [&](const std::string& text) { list.rows.push_back(text); });
  return list;
}

// Two blanks a level; deeper than kDeepestIndent, the level's number in brackets after them.
void Indent(Row& row, int depth) {
  row.indent =
      std::string_view(kBlanks).substr(0, kIndent.size() * size_t(std::min(depth, kDeepestIndent)));
  if (depth > kDeepestIndent) row.level = "[" + std::to_string(depth) + "] ";
}

void TreeRows(const RunMap& map, const CallReport& report, const RowSink& rows) {
  for (const CallTreeRow& t : report.tree) {
    if (t.call < 0) {
      const std::string& root = map.files[size_t(t.rootFile)].name;
      Row row = NameRow(root, "file");
      row.file = root;
      rows(row);
      continue;
    }
    const ResolvedCall& call = report.calls[size_t(t.call)];
    const MapCallView c = map.calls[size_t(call.call)];
    Row row;
    row.line = c.listingLine;
    Indent(row, t.depth);
    row.name = CallTargetName(map, call);
    row.kind = CallTargetKindName(call.kind);
    if (call.kind == CallTargetKind::file) row.file = FileName(map, call.target);
    if (call.kind == CallTargetKind::procedure || call.kind == CallTargetKind::function)
      row.file = FileOfDefinition(map, call.target);
    if (t.mark == CallTreeRow::Mark::recursive) row.After(" (recursive)");
    if (t.mark == CallTreeRow::Mark::seeAbove) {
      const CallTreeRow& shown = report.tree[size_t(t.seeRow)];
      long line = map.calls[size_t(report.calls[size_t(shown.call)].call)].listingLine;
      char text[32];
      const int n = std::snprintf(text, sizeof text, " (see line %ld)", line);
      row.After(std::string_view(text, size_t(std::max(0, n))));
    }
    rows(row);
  }
}

void CallerRows(const RunMap& map, const CallReport& report, const RowSink& rows) {
  for (const CalledBy& c : report.calledBy) {
    rows(DefinitionRow(map, c.definition));
    for (int call : c.calls) rows(CallerRow(map, report.calls[size_t(call)]));
    if (c.calls.empty()) rows(NameRow("    (never called)"));
  }
}

void MissingRows(const RunMap& map, const CallReport& report, const RowSink& rows) {
  for (const MissingTarget& m : report.checks.missing) {
    rows(NameRow(m.name, "missing"));
    for (int call : m.calls) rows(CallerRow(map, report.calls[size_t(call)]));
  }
}

void NeverCalledRows(const RunMap& map, const CallReport& report, const RowSink& rows) {
  for (int d : report.checks.neverCalled) rows(DefinitionRow(map, d));
}

void DefinedTwiceRows(const RunMap& map, const CallReport& report, const RowSink& rows) {
  for (const DefinedMoreThanOnce& twice : report.checks.definedTwice) {
    rows(NameRow(twice.name));
    for (int d : twice.definitions) {
      Row row = DefinitionRow(map, d, 4);
      const MapDefinition& def = map.definitions[size_t(d)];
      row.note = "  lines " + std::to_string(def.beginLine);
      if (def.endLine > 0) row.note += " to " + std::to_string(def.endLine);
      if (d == twice.kept) row.note += "  (kept by the index)";
      rows(row);
    }
  }
}

void UsedOnceRows(const RunMap& map, const CallReport& report, const RowSink& rows) {
  for (int n : report.checks.usedOnce) {
    const MapName& name = map.names[size_t(n)];
    long line = std::abs(long(MapRefsOf(map, name)[0]));
    Row row = NameRow(name.name, "name");
    row.line = line;
    row.file = FileName(map, MapFileOf(map, line));
    rows(row);
  }
}

// Each group under its first 10 characters, each name at its first reference.
void SameTenRows(const RunMap& map, const CallReport& report, const RowSink& rows) {
  for (const AlikeInTen& group : report.checks.sameTen) {
    rows(NameRow(group.first10));
    for (int n : group.names) {
      const MapName& name = map.names[size_t(n)];
      long line = std::abs(long(MapRefsOf(map, name)[0]));
      const int file = map.refPlaces[name.firstRef].file;
      Row row = NameRow(name.name, "name", 4);
      row.line = line;
      row.file = FileName(map, file);
      rows(row);
    }
  }
}

// The files of a whole application that no main reaches, at their first listing line.
void UnreachedRows(const RunMap& map, const CallReport&, const RowSink& rows) {
  for (const MapFile& file : map.files)
    if (file.reachedBy.empty()) {
      Row row = NameRow(file.name, "file");
      row.line = file.firstLine;
      row.file = file.name;
      rows(row);
    }
}

bool SomeFileUnreached(const RunMap& map) {
  for (const MapFile& file : map.files)
    if (file.reachedBy.empty()) return true;
  return false;
}

// One row of a list, with a page break and the list's heading again when the page is full.
void WriteRow(RunState& rs, const std::string& title, const std::string& heading,
              std::string_view text) {
  TextWriteLine(rs.files.listingFile, text);
  if (!rs.options.suppressPaging) ++rs.page.line;
  if (rs.options.pageLength <= 0 || rs.page.line < rs.options.pageLength) return;
  ++rs.page.xrefPage;
  NewPage(rs);
  TextWriteLine(rs.files.listingFile, title + " (cont.)");
  TextWriteLine(rs.files.listingFile, heading);
  TextWriteLine(rs.files.listingFile);
  if (!rs.options.suppressPaging) rs.page.line += 3;
}

void WriteLists(RunState& rs, const std::string& title, const std::vector<ListSource>& lists,
                bool newPage) {
  rs.names.pageTitle = TitleText(rs, title + " for :  " + rs.names.mainFileName.str());
  if (newPage) {
    ++rs.page.xrefPage;
    NewPage(rs);
  }
  for (const ListSource& source : lists) {
    std::string listTitle, heading;
    LayRows(
        source,
        [&](std::string t, std::string h) {
          listTitle = std::move(t);
          heading = std::move(h);
          // A list starts where its heading and a few rows fit.
          if (!rs.options.suppressPaging && rs.options.pageLength > 0 &&
              rs.page.line + 6 > rs.options.pageLength) {
            ++rs.page.xrefPage;
            NewPage(rs);
          }
          TextWriteLine(rs.files.listingFile);
          TextWriteLine(rs.files.listingFile, listTitle);
          TextWriteLine(rs.files.listingFile, heading);
          TextWriteLine(rs.files.listingFile);
          if (!rs.options.suppressPaging) rs.page.line += 4;
        },
        [&](const std::string& row) { WriteRow(rs, listTitle, heading, row); });
  }
}

// The sources of the lists; each reads `map` and `report`, which must outlive it.
std::vector<ListSource> CallTreeSources(const RunMap& map, const CallReport& report) {
  auto of = [&](void (*rows)(const RunMap&, const CallReport&, const RowSink&)) {
    return [&map, &report, rows](const RowSink& sink) { rows(map, report, sink); };
  };
  return {{"Call Tree", of(TreeRows)}, {"Called By", of(CallerRows)}};
}

std::vector<ListSource> CheckSources(const RunMap& map, const CallReport& report) {
  auto of = [&](void (*rows)(const RunMap&, const CallReport&, const RowSink&)) {
    return [&map, &report, rows](const RowSink& sink) { rows(map, report, sink); };
  };
  std::vector<ListSource> sources = {{"Calls Whose Target Is Missing", of(MissingRows)},
                                     {"Procedures And Functions Never Called", of(NeverCalledRows)},
                                     {"Names Defined More Than Once", of(DefinedTwiceRows)},
                                     {"Names Used Only Once", of(UsedOnceRows)}};
  if (map.places)
    sources.push_back({"Names Alike In Their First 10 Characters (same-10)", of(SameTenRows)});
  if (map.places && SomeFileUnreached(map))
    sources.push_back({"Files No Main Reaches", of(UnreachedRows)});
  return sources;
}

std::vector<CallPageList> LayAll(const std::vector<ListSource>& sources) {
  std::vector<CallPageList> lists;
  for (const ListSource& source : sources) lists.push_back(Lay(source));
  return lists;
}

}  // namespace

std::vector<CallPageList> CallTreeLists(const RunMap& map, const CallReport& report) {
  return LayAll(CallTreeSources(map, report));
}

std::vector<CallPageList> CheckLists(const RunMap& map, const CallReport& report) {
  return LayAll(CheckSources(map, report));
}

void WriteCallPages(RunState& rs) {
  if (!rs.options.callTree && !rs.options.checks) return;
  const CallReport report = AnalyseCalls(rs.map);
  // The page the reports began on holds nothing when there was no report to write.
  bool pageUsed =
      rs.options.crossReferenceOn || rs.counters.procTableCount > 0 || rs.counters.includeCount > 0;
  if (rs.options.callTree) {
    WriteLists(rs, "Call Tree", CallTreeSources(rs.map, report), pageUsed);
    pageUsed = true;
  }
  if (rs.options.checks) WriteLists(rs, "Checks", CheckSources(rs.map, report), pageUsed);
}
