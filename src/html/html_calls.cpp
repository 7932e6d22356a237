// The reports of the calls as tables of four columns, as the dos pages lay them out: the
// listing line, the name (indented by depth in the tree), its kind and its file.
#include "html/html_calls.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "html/html_text.h"

const char* const kHtmlCallsPage = "calls.html";
const char* const kHtmlChecksPage = "checks.html";

namespace {

constexpr int kDeepestIndent = 20;  // levels deeper than this are numbered, not indented

template <typename Out>
void AppendNumber(Out& out, long n) {
  char digits[24];
  out += std::string_view(digits,
                          size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
}

// A number as a link; as plain text when there is no address.
template <typename Out>
void AppendNumberLink(Out& out, std::string_view href, long n) {
  if (!href.empty()) {
    out += "<a href=\"";
    out += href;
    out += "\">";
  }
  AppendNumber(out, n);
  if (!href.empty()) out += "</a>";
}

// The lists of one report, laid out on pages of at most `rowsPerPage` rows: a list that goes
// on over a page break repeats its title with " (cont.)" and its column heading.
class Lists {
 public:
  Lists(const RunMap& map, const HtmlCallAddresses& at, const HtmlCharset& charset,
        const char* firstPage, size_t rowsPerPage, const HtmlPageSink& sink)
      : map_(map),
        at_(at),
        charset_(charset),
        firstPage_(firstPage),
        rowsPerPage_(rowsPerPage),
        sink_(sink) {}

  HtmlOut out;  // the page being laid out

  // The page being laid out: its part, and its name.
  size_t Part() const { return part_; }
  std::string PageName() const { return HtmlPartName(firstPage_, part_); }

  void Start(std::string_view title, std::string_view id) {
    title_ = title;
    out += "<h2 id=\"";
    out += id;
    out += "\">";
    Heading(title_);
    rows_ = 0;
  }
  void End() {
    if (rows_ == 0) out += "<tr><td></td><td>(none)</td><td></td><td></td></tr>\n";
    out += "</table>\n";
  }
  void Finish() { sink_(firstPage_, part_, false, out); }

  // A row's cells are opened and closed by these, in order.
  // A row that heads a group of rows (a definition and its callers, say) is set apart.
  void Open(std::string_view id = {}, bool head = false) {
    if (rowsOnPage_ >= rowsPerPage_) {
      out += "</table>\n";
      sink_(firstPage_, part_++, true, out);
      out.clear();
      out += "<h2>";
      Heading(title_ + " (cont.)");
      rowsOnPage_ = 0;
    }
    ++rowsOnPage_;
    out += "<tr";
    if (!id.empty()) {
      out += " id=\"";
      out += id;
      out += '"';
    }
    if (head) out += " class=\"h\"";
    out += ">";
    ++rows_;
  }
  void Line(long shown, std::string_view href) {
    out += "<td class=\"n\">";
    if (shown > 0) AppendNumberLink(out, href, shown);
    out += "</td>";
  }
  // The cell of a listing line's number, linked to the line.
  void ListingLine(long line) {
    out += "<td class=\"n\">";
    if (line > 0) AppendLineLink(line);
    out += "</td>";
  }
  // A listing line's number, linked to the line when it has an address.
  void AppendLineLink(long line) {
    const size_t start = out.size();
    out += "<a href=\"";
    const size_t href = out.size();
    at_.line(out, line);
    if (out.size() == href) {
      out.Truncate(start);
      AppendNumber(out, line);
      return;
    }
    out += "\">";
    AppendNumber(out, line);
    out += "</a>";
  }
  // The name cell is left open for marks after the name.
  void NameCell(int depth) {
    out += "<td class=\"t\"";
    int indent = std::min(depth, kDeepestIndent);
    if (indent > 0) {
      out += " style=\"--d:";
      AppendNumber(out, indent);
      out += '"';
    }
    out += ">";
    if (depth > kDeepestIndent) {
      out += "[";
      AppendNumber(out, depth);
      out += "] ";
    }
  }
  void Kind(std::string_view kind) {
    out += "</td><td>";
    out += kind;
    out += "</td>";
  }
  void File(int file, std::string_view note = {}) {
    out += "<td>";
    if (file >= 0) Link(at_.file[size_t(file)], map_.files[size_t(file)].name);
    out += note;
    out += "</td></tr>\n";
  }

  void Link(std::string_view href, std::string_view text) {
    if (!href.empty()) {
      out += "<a href=\"";
      out += href;
      out += "\">";
    }
    AppendHtmlText(out, text, charset_);
    if (!href.empty()) out += "</a>";
  }

  const std::string& NodeHref(CallNode node) const {
    return node.isFile ? at_.file[size_t(node.index)] : at_.definition[size_t(node.index)];
  }

  // A procedure or function: the index's begin line and the name, leading to the line that
  // shows it.
  void Definition(int d, int depth = 0, std::string_view id = {}, bool head = false) {
    const MapDefinition& def = map_.definitions[size_t(d)];
    const std::string& href = at_.definition[size_t(d)];
    Open(id, head);
    Line(def.beginLine, href);
    NameCell(depth);
    Link(href, def.name);
    Kind(CallNodeKind(map_, CallNode{false, d}));
  }

  // The caller of a call, on the call's line.
  void Caller(const ResolvedCall& call) {
    const MapCallView c = map_.calls[size_t(call.call)];
    Open();
    ListingLine(c.listingLine);
    NameCell(2);
    Link(NodeHref(call.caller), CallNodeName(map_, call.caller));
    Kind(CallNodeKind(map_, call.caller));
    File(c.file);
  }

  // A row holding only a name.
  void NameRow(std::string_view id, std::string_view name, std::string_view kind) {
    Open(id, true);
    Line(0, {});
    NameCell(0);
    AppendHtmlText(out, name, charset_);
    Kind(kind);
    File(-1);
  }

 private:
  // A list's title, after its opening tag, and its column heading.
  void Heading(const std::string& title) {
    out += title;
    out +=
        "</h2>\n<table class=\"cl\"><tr><th>Line</th><th>Name</th><th>Kind</th>"
        "<th>File</th></tr>\n";
  }

  const RunMap& map_;
  const HtmlCallAddresses& at_;
  const HtmlCharset& charset_;
  const char* firstPage_;
  size_t rowsPerPage_;
  const HtmlPageSink& sink_;
  size_t part_ = 0;    // of the page being laid out
  std::string title_;  // of the list being laid out
  size_t rows_ = 0;    // of the list
  size_t rowsOnPage_ = 0;
};

// Where the rows of the missing targets are on the checks pages: for each call of
// CallReport::calls, its target's row (an index into `rows`), -1 when the target is not missing.
struct MissingHrefs {
  std::vector<int32_t> rowOfCall;
  std::vector<std::string> rows;  // the address of each missing target's row
};

// The tree is walked as it is written: its rows come first on the calls pages, so row i is on
// part i / rowsPerPage.
void Tree(Lists& l, const RunMap& map, const CallReport& report, const HtmlCallAddresses& at,
          const MissingHrefs& missing, size_t rowsPerPage) {
  l.Start("Call Tree", "tree");
  std::string id;
  WalkCallTree(map, report.calls, [&](const CallTreeRow& t, size_t i, int shownCall) {
    id = "t-";
    AppendNumber(id, long(i));
    if (t.call < 0) {
      l.Open(id);
      l.Line(0, {});
      l.NameCell(0);
      l.Link(at.file[size_t(t.rootFile)], map.files[size_t(t.rootFile)].name);
      l.Kind("file");
      l.File(t.rootFile);
      return;
    }
    const ResolvedCall& call = report.calls[size_t(t.call)];
    const MapCallView c = map.calls[size_t(call.call)];
    l.Open(id);
    l.ListingLine(c.listingLine);
    l.NameCell(t.depth);
    int file = -1;
    if (call.kind == CallTargetKind::missing) {
      l.out += "<span class=\"ms\">";
      l.Link(missing.rows[size_t(missing.rowOfCall[size_t(t.call)])], CallTargetName(map, call));
      l.out += "</span>";
    } else {
      CallNode node{call.kind == CallTargetKind::file, call.target};
      l.Link(l.NodeHref(node), CallNodeName(map, node));
      file = node.isFile ? call.target : map.definitions[size_t(call.target)].file;
    }
    if (t.mark == CallTreeRow::Mark::recursive) l.out += " <span class=\"mk\">(recursive)</span>";
    if (t.mark == CallTreeRow::Mark::seeAbove) {
      const long line =
          shownCall < 0 ? 0 : map.calls[size_t(report.calls[size_t(shownCall)].call)].listingLine;
      l.out += " <span class=\"mk\">(see line ";
      std::string see = HtmlPartName(kHtmlCallsPage, size_t(t.seeRow) / rowsPerPage) + "#t-";
      AppendNumber(see, t.seeRow);
      std::string shownLine;
      AppendNumber(shownLine, line);
      l.Link(see, shownLine);
      l.out += ")</span>";
    }
    l.Kind(CallTargetKindName(call.kind));
    l.File(file);
  });
  l.End();
}

void CalledByList(Lists& l, const RunMap& map, const CallReport& report) {
  l.Start("Called By", "called-by");
  for (const CalledBy& c : report.calledBy) {
    std::string id = "c-";
    AppendNumber(id, c.definition);
    l.Definition(c.definition, 0, id, true);
    l.File(map.definitions[size_t(c.definition)].file);
    for (int call : c.calls) l.Caller(report.calls[size_t(call)]);
    if (c.calls.empty()) {
      l.Open();
      l.Line(0, {});
      l.NameCell(2);
      l.out += "<span class=\"mk\">(never called)</span>";
      l.Kind({});
      l.File(-1);
    }
  }
  l.End();
}

void Checks(const RunMap& map, const CallReport& report, const HtmlCallAddresses& at,
            const HtmlCharset& charset, size_t rowsPerPage, const HtmlPageSink& sink,
            MissingHrefs& missing) {
  Lists l(map, at, charset, kHtmlChecksPage, rowsPerPage, sink);
  const CallChecks& checks = report.checks;

  l.Start("Calls Whose Target Is Missing", "missing");
  for (const MissingTarget& m : checks.missing) {
    l.NameRow("m-" + IdText(m.name), m.name, "missing");
    missing.rows.push_back(l.PageName() + "#m-" + IdText(m.name));
    for (int call : m.calls) missing.rowOfCall[size_t(call)] = int32_t(missing.rows.size() - 1);
    for (int call : m.calls) l.Caller(report.calls[size_t(call)]);
  }
  l.End();

  l.Start("Procedures And Functions Never Called", "never-called");
  for (int d : checks.neverCalled) {
    l.Definition(d);
    l.File(map.definitions[size_t(d)].file);
  }
  l.End();

  l.Start("Names Defined More Than Once", "defined-twice");
  for (const DefinedMoreThanOnce& twice : checks.definedTwice) {
    l.Open({}, true);
    l.Line(0, {});
    l.NameCell(0);
    l.Link(at.definition[size_t(twice.kept)], twice.name);
    l.Kind({});
    l.File(-1);
    for (int d : twice.definitions) {
      const MapDefinition& def = map.definitions[size_t(d)];
      l.Definition(d, 2);
      std::string note = " lines ";
      AppendNumberLink(note, at.definition[size_t(d)], def.beginLine);
      if (def.endLine > 0) {
        note += " to ";
        HtmlOut end;
        at.line(end, def.endLine);
        AppendNumberLink(note, end.view(), def.endLine);
      }
      if (d == twice.kept) note += " <span class=\"mk\">(kept by the index)</span>";
      l.File(def.file, note);
    }
  }
  l.End();

  l.Start("Names Used Only Once", "used-once");
  for (int n : checks.usedOnce) {
    const MapName& name = map.names[size_t(n)];
    long line = std::labs(long(MapRefsOf(map, name)[0]));
    l.Open();
    l.ListingLine(line);
    l.NameCell(0);
    l.Link(at.name[size_t(n)], name.name);
    l.Kind("name");
    l.File(MapFileOf(map, line));
  }
  l.End();
  l.Finish();
}

}  // namespace

std::string HtmlPartName(const char* firstPage, size_t part) {
  const std::string_view page(firstPage);
  if (part == 0) return std::string(page);
  const size_t dot = page.rfind('.');
  std::string name(page.substr(0, dot));
  name += '-';
  AppendNumber(name, long(part + 1));
  name += page.substr(dot);
  return name;
}

void LayOutHtmlCallPages(const RunMap& map, const CallReport& report, const HtmlCallAddresses& at,
                         const HtmlCharset& charset, size_t rowsPerPage, const HtmlPageSink& sink) {
  MissingHrefs missing;  // the checks come first: the tree links to them
  missing.rowOfCall.assign(report.calls.size(), -1);
  Checks(map, report, at, charset, rowsPerPage, sink, missing);
  Lists l(map, at, charset, kHtmlCallsPage, rowsPerPage, sink);
  Tree(l, map, report, at, missing, rowsPerPage);
  CalledByList(l, map, report);
  l.Finish();
}
