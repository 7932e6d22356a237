// The call tree and checks laid out in rows of columns: the listing line, the name (indented by
// depth in the tree), its kind and its file.
#include "calls/call_pages.h"

#include <algorithm>

#include "listing/page_layout.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "state/run_state.h"

namespace {

constexpr std::string_view kIndent = "  ";
constexpr int kDeepestIndent = 20;  // levels deeper than this are numbered, not indented
constexpr int kKindWidth = 11;
constexpr int kNarrowestName = 24;
constexpr int kWidestName = 60;

const std::string kListIndent = "        ";

// One row: the line number (blank when 0), the name padded to its column, kind and file.
struct Row {
  long line = 0;
  std::string name;
  std::string_view kind;
  std::string file;
  std::string note;  // after the file
};

std::string FileOfDefinition(const RunMap& map, int d) {
  return map.files[size_t(map.definitions[size_t(d)].file)].name;
}

std::string FileName(const RunMap& map, int file) {
  return file >= 0 ? map.files[size_t(file)].name : std::string();
}

Row DefinitionRow(const RunMap& map, int d, std::string_view indent = {}) {
  const MapDefinition& def = map.definitions[size_t(d)];
  return Row{def.beginLine,
             std::string(indent) + def.name,
             CallNodeKind(map, CallNode{false, d}),
             FileOfDefinition(map, d),
             {}};
}

// The caller of a call, on the call's line.
Row CallerRow(const RunMap& map, const ResolvedCall& call) {
  const MapCall& c = map.calls[size_t(call.call)];
  return Row{c.listingLine,
             std::string(kIndent) + std::string(kIndent) + CallNodeName(map, call.caller),
             CallNodeKind(map, call.caller),
             FileName(map, c.file),
             {}};
}

CallPageList Lay(std::string title, const std::vector<Row>& rows) {
  int width = kNarrowestName - 2;
  for (const Row& r : rows) width = std::max(width, int(r.name.size()));
  width = std::min(width, kWidestName) + 2;
  CallPageList list{kListIndent + title,
                    "    Line  " + PadRight("Name", width) + PadRight("Kind", kKindWidth) + "File",
                    {}};
  for (const Row& r : rows) {
    std::string text = r.line > 0 ? FormatInt(r.line, 8) : Blanks(8);
    text += "  " + PadRight(r.name, width);
    if (int(r.name.size()) >= width) text += "  ";
    text += PadRight(r.kind, kKindWidth) + r.file + r.note;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    list.rows.push_back(std::move(text));
  }
  if (rows.empty()) list.rows.push_back(kListIndent + "(none)");
  return list;
}

// Two blanks a level; deeper than kDeepestIndent, the level's number in brackets.
std::string Indent(int depth) {
  std::string text;
  for (int i = 0; i < std::min(depth, kDeepestIndent); ++i) text += kIndent;
  if (depth > kDeepestIndent) {  // appended piece by piece: no temporary to copy over itself
    text += '[';
    text += std::to_string(depth);
    text += "] ";
  }
  return text;
}

std::vector<Row> TreeRows(const RunMap& map, const CallReport& report) {
  std::vector<Row> rows;
  for (const CallTreeRow& t : report.tree) {
    if (t.call < 0) {
      rows.push_back(Row{0, map.files[0].name, "file", map.files[0].name, {}});
      continue;
    }
    const ResolvedCall& call = report.calls[size_t(t.call)];
    const MapCall& c = map.calls[size_t(call.call)];
    Row row{c.listingLine,
            Indent(t.depth) + CallTargetName(map, call),
            CallTargetKindName(call.kind),
            {},
            {}};
    if (call.kind == CallTargetKind::file) row.file = FileName(map, call.target);
    if (call.kind == CallTargetKind::procedure || call.kind == CallTargetKind::function)
      row.file = FileOfDefinition(map, call.target);
    if (t.mark == CallTreeRow::Mark::recursive) row.name += " (recursive)";
    if (t.mark == CallTreeRow::Mark::seeAbove) {
      const CallTreeRow& shown = report.tree[size_t(t.seeRow)];
      long line = map.calls[size_t(report.calls[size_t(shown.call)].call)].listingLine;
      row.name += " (see line " + std::to_string(line) + ")";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row> CallerRows(const RunMap& map, const CallReport& report) {
  std::vector<Row> rows;
  for (const CalledBy& c : report.calledBy) {
    rows.push_back(DefinitionRow(map, c.definition));
    for (int call : c.calls) rows.push_back(CallerRow(map, report.calls[size_t(call)]));
    if (c.calls.empty()) rows.push_back(Row{0, "    (never called)", {}, {}, {}});
  }
  return rows;
}

std::vector<Row> MissingRows(const RunMap& map, const CallReport& report) {
  std::vector<Row> rows;
  for (const MissingTarget& m : report.checks.missing) {
    rows.push_back(Row{0, m.name, "missing", {}, {}});
    for (int call : m.calls) rows.push_back(CallerRow(map, report.calls[size_t(call)]));
  }
  return rows;
}

std::vector<Row> NeverCalledRows(const RunMap& map, const CallReport& report) {
  std::vector<Row> rows;
  for (int d : report.checks.neverCalled) rows.push_back(DefinitionRow(map, d));
  return rows;
}

std::vector<Row> DefinedTwiceRows(const RunMap& map, const CallReport& report) {
  std::vector<Row> rows;
  for (const DefinedMoreThanOnce& twice : report.checks.definedTwice) {
    rows.push_back(Row{0, twice.name, {}, {}, {}});
    for (int d : twice.definitions) {
      Row row = DefinitionRow(map, d, "    ");
      const MapDefinition& def = map.definitions[size_t(d)];
      row.note = "  lines " + std::to_string(def.beginLine);
      if (def.endLine > 0) row.note += " to " + std::to_string(def.endLine);
      if (d == twice.kept) row.note += "  (kept by the index)";
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::vector<Row> UsedOnceRows(const RunMap& map, const CallReport& report) {
  std::vector<Row> rows;
  for (int n : report.checks.usedOnce) {
    const MapName& name = map.names[size_t(n)];
    long line = std::abs(long(MapRefsOf(map, name)[0]));
    rows.push_back(Row{line, name.name, "name", FileName(map, MapFileOf(map, line)), {}});
  }
  return rows;
}

// Each group under its first 10 characters, each name at its first reference.
std::vector<Row> SameTenRows(const RunMap& map, const CallReport& report) {
  std::vector<Row> rows;
  for (const AlikeInTen& group : report.checks.sameTen) {
    rows.push_back(Row{0, group.first10, {}, {}, {}});
    for (int n : group.names) {
      const MapName& name = map.names[size_t(n)];
      long line = std::abs(long(MapRefsOf(map, name)[0]));
      const int file = map.refPlaces[name.firstRef].file;
      rows.push_back(Row{line, "    " + name.name, "name", FileName(map, file), {}});
    }
  }
  return rows;
}

// One row of a list, with a page break and the list's heading again when the page is full.
void WriteRow(RunState& rs, const CallPageList& list, std::string_view text) {
  TextWriteLine(rs.files.listingFile, text);
  if (!rs.options.suppressPaging) ++rs.page.line;
  if (rs.options.pageLength <= 0 || rs.page.line < rs.options.pageLength) return;
  ++rs.page.xrefPage;
  NewPage(rs);
  TextWriteLine(rs.files.listingFile, list.title + " (cont.)");
  TextWriteLine(rs.files.listingFile, list.heading);
  TextWriteLine(rs.files.listingFile);
  if (!rs.options.suppressPaging) rs.page.line += 3;
}

void WriteLists(RunState& rs, const std::string& title, const std::vector<CallPageList>& lists,
                bool newPage) {
  rs.names.pageTitle = title + " for :  " + rs.names.mainFileName.str();
  if (newPage) {
    ++rs.page.xrefPage;
    NewPage(rs);
  }
  for (const CallPageList& list : lists) {
    // A list starts where its heading and a few rows fit.
    if (!rs.options.suppressPaging && rs.options.pageLength > 0 &&
        rs.page.line + 6 > rs.options.pageLength) {
      ++rs.page.xrefPage;
      NewPage(rs);
    }
    TextWriteLine(rs.files.listingFile);
    TextWriteLine(rs.files.listingFile, list.title);
    TextWriteLine(rs.files.listingFile, list.heading);
    TextWriteLine(rs.files.listingFile);
    if (!rs.options.suppressPaging) rs.page.line += 4;
    for (const std::string& row : list.rows) WriteRow(rs, list, row);
  }
}

}  // namespace

std::vector<CallPageList> CallTreeLists(const RunMap& map, const CallReport& report) {
  return {Lay("Call Tree", TreeRows(map, report)), Lay("Called By", CallerRows(map, report))};
}

std::vector<CallPageList> CheckLists(const RunMap& map, const CallReport& report) {
  std::vector<CallPageList> lists = {
      Lay("Calls Whose Target Is Missing", MissingRows(map, report)),
      Lay("Procedures And Functions Never Called", NeverCalledRows(map, report)),
      Lay("Names Defined More Than Once", DefinedTwiceRows(map, report)),
      Lay("Names Used Only Once", UsedOnceRows(map, report))};
  if (map.places)
    lists.push_back(
        Lay("Names Alike In Their First 10 Characters (same-10)", SameTenRows(map, report)));
  return lists;
}

void WriteCallPages(RunState& rs) {
  if (!rs.options.callTree && !rs.options.checks) return;
  const CallReport report = AnalyseCalls(rs.map);
  // The page the reports began on holds nothing when there was no report to write.
  bool pageUsed =
      rs.options.crossReferenceOn || rs.counters.procTableCount > 0 || rs.counters.includeCount > 0;
  if (rs.options.callTree) {
    WriteLists(rs, "Call Tree", CallTreeLists(rs.map, report), pageUsed);
    pageUsed = true;
  }
  if (rs.options.checks) WriteLists(rs, "Checks", CheckLists(rs.map, report), pageUsed);
}
