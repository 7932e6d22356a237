// The HTML pages of a run: index.html, one or more listing pages per program file, the cross
// reference (split by initial letter when long) and the indexes, all linked by relative
// addresses, with one style sheet and no script, so that they work offline from file://.
#include "html/html_site.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "calls/call_graph.h"
#include "html/html_calls.h"
#include "html/html_text.h"
#include "html/page_queue.h"
#include "platform/io_error.h"
#include "state/printer_profile.h"
#include "state/run_state.h"

const char* const kHtmlMarkerFile = ".quillon-html";

namespace {

constexpr long kLinesPerPage = 3000;
constexpr size_t kXrefPageBytes = 3'500'000;  // a cross-reference page stays well under 5 MB
constexpr size_t kFlushBytes = 1 << 18;       // a page is handed on in pieces of this size
constexpr size_t kCallRowsPerPage = 10000;    // a page of the calls stays well under 5 MB
constexpr char kEsc = 27;
constexpr size_t kListingThreads = 6;  // the listing pages are made in up to this many threads
constexpr size_t kPagesPerRun = 1;     // each of them making this many pages at least

// Where pages are made: a block to make them in, the writer of this thread's pages, and the
// queue that takes the pages made in another thread (null: the pages of the thread that makes
// the files).
struct PageOut {
  HtmlOut block;
  PageWriter* writer = nullptr;
  PageQueue* queue = nullptr;
};

// A page being written: made in the block of its thread, handed on in large blocks.
class Page {
 public:
  Page(const std::string& folder, const std::string& name, PageOut& out)
      : text(out.block), path_(folder + "/" + name), writer_(out.writer), queue_(out.queue) {
    text.clear();
    if (queue_) return;  // the queue's thread makes the file
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) RaiseRuntimeError(5, "cannot create the page", path_);
  }
  ~Page() {
    text.clear();
    if (fd_ >= 0) writer_->CloseLater(fd_);  // given up: closed after what was handed over
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  void FlushIfFull() {
    if (text.size() >= kFlushBytes) Hand(false);
  }
  void Close() { Hand(true); }
  // Appends bytes of any length, handing the page on in pieces of kFlushBytes.
  void Append(std::string_view bytes) {
    AppendInPieces(text, bytes, kFlushBytes, [this] { Hand(false); });
  }

  HtmlOut& text;

 private:
  void Hand(bool last) {
    if (queue_) {
      queue_->Put(path_, text, first_, last);
      first_ = false;
      return;
    }
    writer_->Write(fd_, path_, text, last);
    if (last) fd_ = -1;  // the writer closes it
  }
  std::string path_;
  PageWriter* writer_;
  PageQueue* queue_;
  int fd_ = -1;
  bool first_ = true;  // no block of the page was handed to the queue yet
};

const char kStyle[] = R"(:root{--bg:#fdfdfb;--fg:#1d1d1b;--dim:#8a8a84;--bar:#b0a890;--kw:#1d3f8f;
--lit:#8a3b00;--com:#4f7a3a;--link:#1d3f8f;--hit:#fff1a8;--rule:#ddd}
@media (prefers-color-scheme:dark){:root{--bg:#1b1c1e;--fg:#dcdcd6;--dim:#7d7d78;--bar:#6d6755;
--kw:#8fb4ff;--lit:#f0a35e;--com:#8fc27a;--link:#8fb4ff;--hit:#4a4222;--rule:#333}}
body{background:var(--bg);color:var(--fg);font:15px/1.45 system-ui,sans-serif;margin:0 1.5em 2em}
a{color:var(--link);text-decoration:none}a:hover{text-decoration:underline}
nav{padding:.6em 0;border-bottom:1px solid var(--rule);margin-bottom:.8em}nav a{margin-right:1.2em}
h1{font-size:1.35em;margin:.6em 0 .2em}h2{font-size:1.1em;margin:1.2em 0 .4em}
table{border-collapse:collapse}td,th{padding:.1em .9em .1em 0;text-align:left;vertical-align:top}
th{color:var(--dim);font-weight:normal}td.n{text-align:right;font-family:monospace}
pre,.x{font:13px/1.4 ui-monospace,"DejaVu Sans Mono",monospace}
pre{margin:0}.l{display:block}.l:target{background:var(--hit)}
.g{color:var(--dim);user-select:none;-webkit-user-select:none}
.r{color:var(--bar)}.a{color:var(--dim)}.c{color:var(--com);font-style:italic}.s{color:var(--lit)}
pre a{color:inherit}pre a:hover{text-decoration:underline dotted}
pre a.k{color:var(--link);text-decoration:underline}
pre b{color:var(--kw)}
.x{margin:.15em 0;display:flex;gap:1em}.x:target{background:var(--hit)}
.x .v{flex:0 0 14em;font-weight:bold;overflow-wrap:anywhere}.x .rs{flex:1;word-spacing:.4em}a.pg{margin-right:1.5em}.letters a{margin-right:.5em}
.cl td{white-space:nowrap}.cl td.t{padding-left:calc(var(--d,0)*1.2em)}.cl tr:target{background:var(--hit)}.cl tr.h td{padding-top:.45em;font-weight:600}
.cl th:nth-child(1){width:3.5em}.cl th:nth-child(2){width:18em}.cl th:nth-child(3){width:6.5em}.mk{color:var(--dim)}.ms a{color:var(--lit)}
@media print{nav,.letters{display:none}body{background:#fff;color:#000;margin:0}
a{color:#000}pre a{border:0}.g,.r,.c,.s{color:#444}pre{font-size:9pt}}
)";

struct ListingPage {
  long firstLine;
  int file;
  int part;
  std::string name;
};

struct XrefPage {
  std::string name;
  std::string label;  // the initial letter, with a part number when the letter needs several
};

// The names of the cross reference by their printed form, looked up for every word of the
// listing: open addressing over a cheap hash, no allocation per look-up.
class NameTable {
 public:
  void Build(const std::vector<MapName>& names) {
    size_t size = 16;
    while (size < names.size() * 2) size *= 2;
    slots_.assign(size, -1);
    names_ = &names;
    for (size_t i = 0; i < names.size(); ++i) {
      size_t at = Hash(names[i].name) & (size - 1);
      while (slots_[at] >= 0) at = (at + 1) & (size - 1);
      slots_[at] = int(i);
    }
  }
  // The index of `name`, -1 when it is none.
  int Find(std::string_view name) const {
    if (slots_.empty()) return -1;
    size_t mask = slots_.size() - 1;
    for (size_t at = Hash(name) & mask; slots_[at] >= 0; at = (at + 1) & mask)
      if ((*names_)[size_t(slots_[at])].name == name) return slots_[at];
    return -1;
  }

 private:
  static size_t Hash(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return size_t(h ^ (h >> 29));
  }
  std::vector<int> slots_;
  const std::vector<MapName>* names_ = nullptr;
};

// A name of the cross reference as a word of the listing is matched against it: its first
// bytes, its length and where its address lies, kept small and together so that matching the
// words of a line against the names listed there touches little memory.
struct NameKey {
  char head[16];       // the first 16 bytes of the printed name, zero-filled
  uint32_t length;     // of the printed name
  uint32_t hrefStart;  // its address in Site::nameHrefs
  uint32_t hrefLength;
  bool first;  // no name before it in the report is printed the same way (a word links the first)
};

// Where a call's target leads, worked out once a target.
struct CallTarget {
  std::string upper;     // the target as the listing's words are compared with it
  std::string href;      // empty when it leads nowhere
  bool defined = false;  // a procedure or function of that name is defined
};

// Everything a page needs to find the others.
struct Site {
  Site(const RunState& state, std::string folderName, HtmlCharset programText)
      : rs(state),
        map(state.map),
        folder(std::move(folderName)),
        charset(programText),
        queue(writer),
        callQueue(writer) {
    out.writer = &writer;
  }

  const RunState& rs;
  const RunMap& map;
  std::string folder;
  std::vector<ListingPage> pages;
  std::vector<uint32_t> pageBlocks;  // where the search for a line's page begins
  std::vector<XrefPage> xrefPages;
  std::vector<int> xrefPageOfName;
  NameTable nameIndex;                // printed name -> index into map.names
  std::vector<std::string> nameHref;  // the address of each name's entry
  std::string nameHrefs;              // the same addresses end to end
  std::vector<NameKey> nameKeys;      // each name as words are matched against it
  std::vector<long> definitionLine;   // the listing line showing each definition
  // The listing lines showing a definition, in line order, each with its definition (the first
  // met when several show on one line).
  std::vector<std::pair<long, int>> definitionsByLine;
  std::vector<std::string> definitionUpper;  // each definition's name as words are compared
  std::vector<std::string> definitionHref;   // each definition's entry of index.html
  // The first definition of each begin line and name in upper case, as the index rows find
  // theirs.
  std::unordered_map<std::string, int> definitionAt;
  std::vector<CallTarget> includeTargets;  // where each of map.includes leads
  HtmlCharset charset;                     // what program text becomes
  bool wordsAsTheyAre = false;             // letters, digits and "_" are themselves in the charset
  mutable PageOut out;                     // this thread's pages (one at a time)
  mutable PageWriter writer;               // writes every page's blocks
  mutable PageQueue queue;                 // the cross reference, made in a thread of its own
  mutable PageQueue callQueue;             // the call pages, made in another
};

std::string Number(long n) {
  return std::to_string(n);
}

// Writes the number at `p`, which has room for 20 bytes; returns the end.
char* PutNumber(char* p, long n) {
  return std::to_chars(p, p + 20, n).ptr;
}

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// ---- where things are ----

std::vector<ListingPage> PlanListingPages(const RunMap& map, bool listingOn) {
  std::vector<ListingPage> pages;
  if (!listingOn) return pages;
  auto start = [&pages](long line, int file, int part) {
    std::string name = "f" + Number(file) + (part ? "-" + Number(part + 1) : "") + ".html";
    pages.push_back(ListingPage{line, file, part, name});
  };
  for (size_t i = 0; i < map.lines.size(); ++i) {
    const MapLineRun& run = map.lines[i];
    if (pages.empty() || run.file > pages.back().file) start(run.listingLine, run.file, 0);
    long end = i + 1 < map.lines.size() ? map.lines[i + 1].listingLine : map.lastListed + 1;
    while (end - pages.back().firstLine > kLinesPerPage) {
      const ListingPage& last = pages.back();
      start(last.firstLine + kLinesPerPage, last.file, last.part + 1);
    }
  }
  return pages;
}

// For each block of kLinesPerBlock listing lines, the last page that starts at or before the
// block's first line: where the search for a line's page begins.
constexpr int kBlockShift = 10;
constexpr long kLinesPerBlock = 1L << kBlockShift;

std::vector<uint32_t> PlanPageBlocks(const std::vector<ListingPage>& pages) {
  std::vector<uint32_t> blocks;
  if (pages.empty()) return blocks;
  size_t page = 0;
  for (long line = 0; line <= pages.back().firstLine; line += kLinesPerBlock) {
    while (page + 1 < pages.size() && pages[page + 1].firstLine <= line) ++page;
    blocks.push_back(uint32_t(page));
  }
  return blocks;
}

const ListingPage* PageOf(const Site& site, long line) {
  const std::vector<ListingPage>& pages = site.pages;
  if (pages.empty() || line < pages.front().firstLine) return nullptr;
  size_t block = std::min(size_t(line >> kBlockShift), site.pageBlocks.size() - 1);
  size_t page = site.pageBlocks[block];
  while (page + 1 < pages.size() && pages[page + 1].firstLine <= line) ++page;
  return &pages[page];
}

// The listing page of each line of a sequence that mostly stays on one page, as the
// references of a name do: the page of the last line is tried first.
class PageFinder {
 public:
  explicit PageFinder(const Site& site) : site_(site) {}
  const ListingPage* Find(long line) {
    if (line < first_ || line >= end_) {
      page_ = PageOf(site_, line);
      if (!page_) {
        first_ = std::numeric_limits<long>::min();
        end_ = site_.pages.empty() ? std::numeric_limits<long>::max() : site_.pages[0].firstLine;
      } else {
        first_ = page_->firstLine;
        size_t next = size_t(page_ - site_.pages.data()) + 1;
        end_ = next < site_.pages.size() ? site_.pages[next].firstLine
                                         : std::numeric_limits<long>::max();
      }
    }
    return page_;
  }

 private:
  const Site& site_;
  const ListingPage* page_ = nullptr;
  long first_ = 0, end_ = 0;  // the lines of page_: [first_, end_)
};

// The address of a listing line; empty when there is no listing.
std::string LineHref(const Site& site, long line) {
  const ListingPage* page = PageOf(site, line);
  if (!page) return {};
  return page->name + "#L" + Number(line);
}

char InitialOf(std::string_view name) {
  char c = name.empty() ? '_' : Upper(name.substr(0, 1))[0];
  return c >= 'A' && c <= 'Z' ? c : '_';
}

void PlanXrefPages(Site& site) {
  const RunMap& map = site.map;
  bool split = map.refs.size() > 20000 || map.names.size() > 2000;
  size_t bytes = 0;
  char initial = 0;
  int part = 0;
  for (size_t i = 0; i < map.names.size(); ++i) {
    const MapName& n = map.names[i];
    size_t size = 80 + n.name.size() * 2 + n.refCount * 34;
    char c = InitialOf(n.name);
    bool newPage =
        site.xrefPages.empty() || (split && (c != initial || bytes + size > kXrefPageBytes));
    if (newPage) {
      part = c == initial ? part + 1 : 1;
      initial = c;
      std::string label(1, c);
      if (part > 1) label += " " + Number(part);
      std::string name =
          split ? "xref-" + std::string(1, c) + (part > 1 ? Number(part) : "") + ".html"
                : "xref.html";
      site.xrefPages.push_back(XrefPage{name, label});
      bytes = 0;
    }
    bytes += size;
    site.xrefPageOfName.push_back(int(site.xrefPages.size()) - 1);
  }
}

// The names the cross reference lists at each listing line l of [first, first + start.size()
// - 1), in the report's order: names[start[l - first] .. start[l - first + 1]). A word of the
// listing links to a name only where the cross reference lists that name.
struct LineNames {
  long first = 0;
  std::vector<uint32_t> start;
  std::vector<uint32_t> names;
};

// The names listed at the lines [first, end) that are listed: a counting sort on the line, as
// the names are taken in order.
LineNames FindNamesByLine(const RunMap& map, long first, long end) {
  LineNames found;
  found.first = first;
  const long last = std::min(end - 1, map.lastListed);
  if (last < first) return found;
  auto lineOf = [](MapRef ref) { return long(ref < 0 ? -int64_t(ref) : int64_t(ref)); };
  std::vector<uint32_t>& start = found.start;
  start.assign(size_t(last - first) + 2, 0);
  for (const MapName& name : map.names) {
    const MapRef* refs = MapRefsOf(map, name);
    for (size_t r = 0; r < name.refCount; ++r) {
      const long line = lineOf(refs[r]);
      if (line >= first && line <= last) ++start[size_t(line - first) + 1];
    }
  }
  for (size_t l = 1; l < start.size(); ++l) start[l] += start[l - 1];
  found.names.resize(start.back());
  std::vector<uint32_t> next(start.begin(), start.end() - 1);  // where each line's next goes
  for (size_t i = 0; i < map.names.size(); ++i) {
    const MapRef* refs = MapRefsOf(map, map.names[i]);
    for (size_t r = 0; r < map.names[i].refCount; ++r) {
      const long line = lineOf(refs[r]);
      if (line >= first && line <= last) found.names[next[size_t(line - first)]++] = uint32_t(i);
    }
  }
  return found;
}

void FindNameHrefs(Site& site) {
  const std::vector<MapName>& names = site.map.names;
  site.nameIndex.Build(names);
  site.nameKeys.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    site.nameHref.push_back(site.xrefPages[size_t(site.xrefPageOfName[i])].name + "#v-" +
                            IdText(names[i].name));
    NameKey& key = site.nameKeys[i];
    std::memset(key.head, 0, sizeof key.head);
    names[i].name.copy(key.head, sizeof key.head);
    key.length = uint32_t(names[i].name.size());
    key.hrefStart = uint32_t(site.nameHrefs.size());
    key.hrefLength = uint32_t(site.nameHref.back().size());
    key.first = site.nameIndex.Find(names[i].name) == int(i);
    site.nameHrefs += site.nameHref.back();
  }
}

std::string DefinitionKey(long beginLine, std::string_view upperName) {
  return Number(beginLine) + ' ' + std::string(upperName);
}

void FindDefinitionLines(Site& site) {
  for (size_t i = 0; i < site.map.definitions.size(); ++i) {
    const MapDefinition& d = site.map.definitions[i];
    long line = MapListingLineOf(site.map, d.file, d.sourceLine);
    if (line == 0) line = d.beginLine;
    site.definitionLine.push_back(line);
    site.definitionsByLine.emplace_back(line, int(i));
    site.definitionUpper.push_back(Upper(d.name));
    site.definitionHref.push_back("index.html#d-" + Number(long(i)));
    site.definitionAt.emplace(DefinitionKey(d.beginLine, site.definitionUpper.back()), int(i));
  }
  std::stable_sort(site.definitionsByLine.begin(), site.definitionsByLine.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto same = [](const auto& a, const auto& b) { return a.first == b.first; };
  site.definitionsByLine.erase(
      std::unique(site.definitionsByLine.begin(), site.definitionsByLine.end(), same),
      site.definitionsByLine.end());
}

// Where a call leads: the definition, else the called file's first line; an empty address
// when neither is there. `targets` keeps what was worked out before.
const CallTarget& FindCallTarget(const Site& site,
                                 std::unordered_map<std::string, CallTarget>& targets,
                                 const std::string& target) {
  auto known = targets.find(target);
  if (known != targets.end()) return known->second;
  CallTarget t;
  t.upper = Upper(target);
  int d = MapFindDefinition(site.map, target);
  int f = MapFindFile(site.map, target);
  t.defined = d >= 0;
  if (d >= 0)
    t.href = LineHref(site, site.definitionLine[size_t(d)]);
  else if (f >= 0)
    t.href = LineHref(site, site.map.files[size_t(f)].firstLine);
  return targets.emplace(target, std::move(t)).first->second;
}

// An included file leads to its listing's first line, where it was listed.
void FindIncludeTargets(Site& site) {
  for (const MapInclude& include : site.map.includes) {
    CallTarget t;
    t.upper = Upper(include.file);
    int f = MapFindFile(site.map, include.file);
    if (f >= 0) t.href = LineHref(site, site.map.files[size_t(f)].firstLine);
    site.includeTargets.push_back(std::move(t));
  }
}

// ---- page frames ----

void StartPage(Page& page, const Site& site, std::string_view title) {
  HtmlOut& o = page.text;
  o += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>";
  AppendHtmlText(o, title, site.charset);
  o += "</title>\n<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
       "<link rel=\"stylesheet\" href=\"quillon.css\"></head>\n<body>\n<nav><a "
       "href=\"index.html\">";
  AppendHtmlText(o, site.rs.names.mainFileName.view(), site.charset);
  o += "</a>";
  if (!site.xrefPages.empty())
    o += "<a href=\"" + site.xrefPages.front().name + "\">Cross reference</a>";
  if (!site.map.indexRows.empty()) o += "<a href=\"indexes.html\">Indexes</a>";
  o += "<a href=\"" + std::string(kHtmlCallsPage) + "\">Call tree</a><a href=\"" +
       std::string(kHtmlChecksPage) + "\">Checks</a>";
  o += "</nav>\n";
}

void EndPage(Page& page) {
  page.text += "</body></html>\n";
  page.Close();
}

void Link(const Site& site, HtmlOut& o, const std::string& href, std::string_view text) {
  if (href.empty()) {
    AppendHtmlText(o, text, site.charset);
    return;
  }
  o += "<a href=\"";
  o += href;
  o += "\">";
  AppendHtmlText(o, text, site.charset);
  o += "</a>";
}

// ---- index.html ----

const char* KindWord(MapKind kind) {
  return kind == MapKind::function ? "function" : kind == MapKind::procedure ? "procedure" : "file";
}

void WriteIndexPage(const Site& site, PageOut& out) {
  const RunMap& map = site.map;
  Page page(site.folder, "index.html", out);
  StartPage(page, site, site.rs.names.mainFileName.str());
  HtmlOut& o = page.text;
  o += "<h1>";
  AppendHtmlText(o, site.rs.names.mainFileName.view(), site.charset);
  o += "</h1>\n<p>Listed ";
  AppendHtmlText(o, site.rs.names.runStamp.view(), site.charset);
  o += ".</p>\n";
  o += "<p>";
  if (!site.xrefPages.empty())
    o += "<a class=\"pg\" href=\"" + site.xrefPages.front().name + "\">Cross reference of " +
         Number(long(map.names.size())) + " names</a>";
  if (!map.indexRows.empty())
    o += "<a class=\"pg\" href=\"indexes.html\">Indexes of procedures, functions and "
         "files</a>";
  o += "<a class=\"pg\" href=\"" + std::string(kHtmlCallsPage) +
       "\">Call tree and callers</a><a class=\"pg\" href=\"" + std::string(kHtmlChecksPage) +
       "\">Checks</a></p>\n";
  o += "<h2>Program files</h2>\n<table><tr><th>File</th><th>First line</th><th>Last "
       "line</th></tr>\n";
  for (const MapFile& f : map.files) {
    o += "<tr><td>";
    Link(site, o, LineHref(site, f.firstLine), f.name);
    o += "</td><td class=\"n\">" + Number(f.firstLine) + "</td><td class=\"n\">" +
         Number(f.lastLine) + "</td></tr>\n";
  }
  o += "</table>\n";
  if (!map.definitions.empty()) {
    o += "<h2>Procedures and functions</h2>\n<table><tr><th>Name</th><th>Kind</th><th>File</th>"
         "<th>Begin line</th><th>End line</th></tr>\n";
    for (size_t i = 0; i < map.definitions.size(); ++i) {
      const MapDefinition& d = map.definitions[i];
      o += "<tr id=\"d-" + Number(long(i)) + "\"><td>";
      Link(site, o, LineHref(site, site.definitionLine[i]), d.name);
      o += "</td><td>" + std::string(KindWord(d.kind)) + "</td><td>";
      AppendHtmlText(o, map.files[size_t(d.file)].name, site.charset);
      o += "</td><td class=\"n\">";
      // The number is the index's; the link goes to the line that shows the definition.
      Link(site, o, LineHref(site, site.definitionLine[i]), Number(d.beginLine));
      o += "</td><td class=\"n\">";
      if (d.endLine > 0) Link(site, o, LineHref(site, d.endLine), Number(d.endLine));
      o += "</td></tr>\n";
      page.FlushIfFull();
    }
    o += "</table>\n";
  }
  if (!map.totals.empty()) {
    o += "<h2>Totals</h2>\n<table>\n";
    for (const auto& [label, value] : map.totals) {
      o += "<tr><td>";
      AppendHtmlText(o, label, site.charset);
      o += "</td><td class=\"n\">";
      AppendHtmlText(o, value, site.charset);
      o += "</td></tr>\n";
    }
    o += "</table>\n";
  }
  EndPage(page);
}

// ---- the indexes ----

const char* ListTitle(MapIndexList list) {
  switch (list) {
    case MapIndexList::numericProcedures:
      return "Numeric sort of functions and procedures";
    case MapIndexList::numericFiles:
      return "Numeric sort of include files";
    case MapIndexList::alphabeticFunctions:
      return "Alphabetic sort of functions";
    case MapIndexList::alphabeticProcedures:
      return "Alphabetic sort of procedures";
    case MapIndexList::alphabeticFiles:
      return "Alphabetic sort of include files";
  }
  return "";
}

// A row's begin line leads to the line showing the definition it stands for.
std::string RowBeginHref(const Site& site, const MapIndexRow& row) {
  if (row.kind == 'P' || row.kind == 'F') {
    auto found = site.definitionAt.find(DefinitionKey(row.beginLine, Upper(row.name)));
    if (found != site.definitionAt.end())
      return LineHref(site, site.definitionLine[size_t(found->second)]);
  }
  return LineHref(site, row.beginLine);
}

void WriteIndexesPage(const Site& site, PageOut& out) {
  Page page(site.folder, "indexes.html", out);
  StartPage(page, site, "Indexes of " + site.rs.names.mainFileName.str());
  HtmlOut& o = page.text;
  o += "<h1>Indexes</h1>\n";
  bool open = false;
  MapIndexList list{};
  for (const MapIndexRow& row : site.map.indexRows) {
    if (!open || row.list != list) {
      if (open) o += "</table>\n";
      open = true;
      list = row.list;
      o += "<h2>" + std::string(ListTitle(list)) +
           "</h2>\n<table class=\"ix\"><tr><th>Begin line</th><th>End line</th><th>Name</th>"
           "<th>Listing file</th><th></th></tr>\n";
    }
    std::string begin = RowBeginHref(site, row);
    o += "<tr><td class=\"n\">";
    Link(site, o, begin, Number(row.beginLine));
    o += "</td><td class=\"n\">";
    if (row.endLine > 0) Link(site, o, LineHref(site, row.endLine), Number(row.endLine));
    o += "</td><td>";
    Link(site, o, begin, row.name);
    o += "</td><td>";
    AppendHtmlText(o, row.file, site.charset);
    o += "</td><td>";
    if (row.kind == 'P') o += "Procedure";
    if (row.kind == 'F') o += "Function";
    if (row.sub) o += " Sub";
    o += "</td></tr>\n";
    page.FlushIfFull();
  }
  if (open) o += "</table>\n";
  EndPage(page);
}

// ---- the cross reference ----

void WriteLetterLinks(HtmlOut& o, const Site& site) {
  if (site.xrefPages.size() < 2) return;
  o += "<p class=\"letters\">";
  for (const XrefPage& p : site.xrefPages) o += "<a href=\"" + p.name + "\">" + p.label + "</a>";
  o += "</p>\n";
}

void WriteXrefPages(const Site& site, PageOut& out) {
  const RunMap& map = site.map;
  PageFinder pageOf(site);
  size_t next = 0;
  for (size_t p = 0; p < site.xrefPages.size(); ++p) {
    Page page(site.folder, site.xrefPages[p].name, out);
    StartPage(page, site, "Cross reference of " + site.rs.names.mainFileName.str());
    HtmlOut& o = page.text;
    o += "<h1>Cross reference";
    if (site.xrefPages.size() > 1) o += ": " + site.xrefPages[p].label;
    o += "</h1>\n";
    WriteLetterLinks(o, site);
    for (; next < map.names.size() && site.xrefPageOfName[next] == int(p); ++next) {
      const MapName& n = map.names[next];
      o += "<div class=\"x\" id=\"v-" + IdText(n.name) + "\"><span class=\"v\">";
      AppendHtmlText(o, n.name, site.charset);
      o += "</span><span class=\"rs\">";
      const MapRef* refs = MapRefsOf(map, n);
      for (size_t r = 0; r < n.refCount; ++r) {
        long line = refs[r] < 0 ? -long(refs[r]) : long(refs[r]);
        const ListingPage* target = pageOf.Find(line);
        char* out = o.Room(target ? target->name.size() + 80 : 48);
        if (target) {
          out = Put(out, "<a href=\"");
          out = Put(out, target->name);
          out = Put(out, "#L");
        } else {
          out = Put(out, "<span>");
        }
        char* number = out;
        out = PutNumber(out, line);
        if (target) {  // the number again, as the link's text
          size_t digits = size_t(out - number);
          out = Put(out, "\">");
          out = Put(out, std::string_view(number, digits));
        }
        if (refs[r] < 0) *out++ = '*';
        o.End(Put(out, target ? "</a> " : "</span> "));
      }
      o += "</span></div>\n";
      page.FlushIfFull();
    }
    EndPage(page);
  }
}

// ---- the call tree and the checks ----

// A page of the reports of the calls, with links to the parts before and after it.
void WriteCallPage(const Site& site, PageOut& out, const char* firstPage, size_t part, bool more,
                   const HtmlOut& body) {
  std::string heading =
      firstPage == std::string_view(kHtmlCallsPage) ? "Call tree and callers" : "Checks";
  if (part > 0) heading += " (part " + Number(long(part + 1)) + ")";
  Page page(site.folder, HtmlPartName(firstPage, part), out);
  StartPage(page, site, heading + " of " + site.rs.names.mainFileName.str());
  HtmlOut& o = page.text;
  o += "<h1>" + heading + "</h1>\n";
  if (part > 0 || more) {
    o += "<p>";
    if (part > 0)
      o += "<a class=\"pg\" href=\"" + HtmlPartName(firstPage, part - 1) + "\">Previous part</a>";
    if (more)
      o += "<a class=\"pg\" href=\"" + HtmlPartName(firstPage, part + 1) + "\">Next part</a>";
    o += "</p>\n";
  }
  page.Append(body.view());
  EndPage(page);
}

void WriteCallPages(const Site& site, PageOut& out) {
  const RunMap& map = site.map;
  const CallReport report = AnalyseCalls(map);
  HtmlCallAddresses at;
  PageFinder pageOf(site);
  at.line = [&pageOf](HtmlOut& out, long line) {
    const ListingPage* page = pageOf.Find(line);
    if (!page) return;
    char* p = Put(out.Room(page->name.size() + 24), page->name);
    p = Put(p, "#L");
    out.End(PutNumber(p, line));
  };
  for (long line : site.definitionLine) at.definition.push_back(LineHref(site, line));
  for (const MapFile& f : map.files) at.file.push_back(LineHref(site, f.firstLine));
  at.name = site.nameHref;
  LayOutHtmlCallPages(map, report, at, site.charset, kCallRowsPerPage,
                      [&site, &out](const char* firstPage, size_t part, bool more, HtmlOut& body) {
                        WriteCallPage(site, out, firstPage, part, more, body);
                        body.clear();
                      });
}

// ---- the listing pages ----

// One physical line of the spool as the listing writer wrote it: the number (0 on the lines a
// long statement continues on), the marker, the D column, and the rest.
struct SpoolLine {
  long number = 0;
  std::string_view digits;  // the number as it stands in the line
  std::string_view front;   // number, " :", marker, D column and its blank
  std::string_view rest;
};

bool ParseSpoolLine(std::string_view line, SpoolLine& out) {
  size_t p = 0;
  while (p < line.size() && line[p] == ' ') ++p;
  long number = 0;
  std::string_view digits;
  if (p >= 7) {
    p = 7;  // a continued statement: seven blanks in place of the number (five digits at least)
  } else {
    const size_t first = p;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9')
      number = number * 10 + (line[p++] - '0');
    if (p == first || line.substr(p, 2) != " :") return false;
    digits = line.substr(first, p - first);
    p += 2;
  }
  p += 2;  // the include marker
  while (p < line.size() && line[p] == ' ') ++p;
  while (p < line.size() && line[p] != ' ') ++p;  // the D column
  if (p >= line.size()) return false;
  ++p;
  out.number = number;
  out.digits = digits;
  out.front = line.substr(0, p);
  out.rest = line.substr(p);
  return true;
}

// The spool, mapped whole and followed by kSpoolSlack zero bytes of its own, so that a word of
// a line can be read eight bytes at a time.
constexpr size_t kSpoolSlack = 16;
// What a run has read of the spool is given back in pieces of this size, so that the spool
// costs no memory for long.
constexpr size_t kReleaseBytes = 1 << 20;

class MappedSpool {
 public:
  explicit MappedSpool(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) ::close(fd);
      RaiseRuntimeError(2, "cannot read the listing back", path);
    }
    size_ = size_t(st.st_size);
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    mapped_ = (size_ + kSpoolSlack + page - 1) / page * page;
    // Zero pages for the whole length, the file's bytes laid over their front.
    void* base = ::mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED && size_ > 0 &&
        ::mmap(base, size_, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
      ::munmap(base, mapped_);
      base = MAP_FAILED;
    }
    ::close(fd);
    if (base == MAP_FAILED) RaiseRuntimeError(2, "cannot read the listing back", path);
    base_ = static_cast<const char*>(base);
  }
  ~MappedSpool() { ::munmap(const_cast<char*>(base_), mapped_); }
  MappedSpool(const MappedSpool&) = delete;
  MappedSpool& operator=(const MappedSpool&) = delete;

  std::string_view bytes() const { return std::string_view(base_, size_); }

 private:
  const char* base_ = nullptr;
  size_t size_ = 0, mapped_ = 0;
};

// Gives back the memory of the spool's pages that lie wholly in [from, to): read again, they
// come back from the file. The spool begins on a page of its own.
void ReleaseSpoolBytes(std::string_view spool, size_t from, size_t to) {
  const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  from = (from + page - 1) / page * page;
  to = to / page * page;
  if (from < to) ::madvise(const_cast<char*>(spool.data()) + from, to - from, MADV_DONTNEED);
}

// The line at `pos` without its CR LF (a last line without LF keeps what it has), `pos` moved
// to the next; false at the end.
bool NextSpoolLine(std::string_view spool, size_t& pos, std::string_view& line) {
  if (pos >= spool.size()) return false;
  const char* p = spool.data() + pos;
  const size_t left = spool.size() - pos;
  const void* lf = std::memchr(p, '\n', left);
  if (!lf) {
    line = std::string_view(p, left);
    pos = spool.size();
    return true;
  }
  const size_t length = size_t(static_cast<const char*>(lf) - p);
  line = std::string_view(p, length);
  if (length > 0 && p[length - 1] == '\r') line.remove_suffix(1);
  pos += length + 1;
  return true;
}

// The start of the first line at or after `pos`.
size_t SpoolLineStart(std::string_view spool, size_t pos) {
  if (pos == 0 || pos >= spool.size() || spool[pos - 1] == '\n') return std::min(pos, spool.size());
  const void* lf = std::memchr(spool.data() + pos, '\n', spool.size() - pos);
  return lf ? size_t(static_cast<const char*>(lf) - spool.data()) + 1 : spool.size();
}

// The number of the first numbered line of the listing at or after the line start `pos`;
// the largest number where a line that is none of the listing's comes first.
long SpoolNumberFrom(std::string_view spool, size_t pos, long lastListed) {
  std::string_view line;
  SpoolLine parsed;
  while (NextSpoolLine(spool, pos, line)) {
    if (!ParseSpoolLine(line, parsed) || parsed.number > lastListed) break;
    if (parsed.number > 0) return parsed.number;
  }
  return std::numeric_limits<long>::max();
}

constexpr size_t kNoMoreLines = std::string_view::npos;  // the listing ended before

// The number of the first line the listing shows, 0 when it shows none: the lines before it
// are the heading, and the lines that continue a statement come after one that has a number.
long FirstListedNumber(std::string_view spool, long lastListed) {
  std::string_view line;
  SpoolLine parsed;
  for (size_t pos = 0; NextSpoolLine(spool, pos, line);) {
    if (!ParseSpoolLine(line, parsed) || parsed.number == 0) continue;
    return parsed.number > lastListed ? 0 : parsed.number;
  }
  return 0;
}

// Where the listing line numbered `first`, or the next one listed, seems to begin in the spool:
// found by halves, as the numbers rise through the listing. A guess: the writer of the page
// before confirms it.
size_t GuessSpoolLine(std::string_view spool, long first, long lastListed) {
  size_t low = 0, high = spool.size();
  while (high - low > 8192) {
    const size_t middle = low + (high - low) / 2;
    const size_t at = SpoolLineStart(spool, middle);
    if (at < high && SpoolNumberFrom(spool, at, lastListed) < first)
      low = at;
    else
      high = middle;
  }
  size_t pos = SpoolLineStart(spool, low);
  std::string_view line;
  SpoolLine parsed;
  for (size_t at = pos; NextSpoolLine(spool, pos, line); at = pos) {
    if (!ParseSpoolLine(line, parsed) || parsed.number > lastListed) break;
    if (parsed.number >= first) return at;
  }
  return kNoMoreLines;
}

// Words as the scanner takes them: a letter, then letters, digits and "_". A run of plain text
// in a statement goes on up to the next byte that may start something else.
enum : uint8_t { kWordStart = 1, kWordPart = 2, kPlainStop = 4 };

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool part = letter || (c >= '0' && c <= '9') || c == '_';
    bool stop = letter || c == kEsc || c == '\'' || c == '"' || c == '&' || c == '/' || c == '<';
    classes[size_t(c)] =
        uint8_t((letter ? kWordStart : 0) | (part ? kWordPart : 0) | (stop ? kPlainStop : 0));
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kByteClass = MakeByteClasses();

bool Is(char c, uint8_t byteClass) {
  return kByteClass[uint8_t(c)] & byteClass;
}

// Where the letters, digits and "_" from s[i] on end, sixteen bytes at a time where the
// processor has them (a line lies in the spool's block, which has room to read past its end).
size_t WordEnd(std::string_view s, size_t i) {
#if defined(__SSE2__)
  // Adding to a byte takes the range sought to the lowest signed bytes.
  const __m128i toLetters = _mm_set1_epi8(char(128 - 'a')), letters = _mm_set1_epi8(-128 + 26);
  const __m128i toDigits = _mm_set1_epi8(char(128 - '0')), digits = _mm_set1_epi8(-128 + 10);
  const __m128i lowerCase = _mm_set1_epi8(0x20), underscore = _mm_set1_epi8('_');
  for (; i < s.size(); i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i letter =
        _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(x, lowerCase), toLetters), letters);
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(x, toDigits), digits);
    const __m128i part = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(x, underscore));
    const unsigned other = ~unsigned(_mm_movemask_epi8(part)) & 0xFFFF;
    if (other != 0) return std::min(s.size(), i + size_t(__builtin_ctz(other)));
  }
  return s.size();
#else
  while (i < s.size() && Is(s[i], kWordPart)) ++i;
  return i;
#endif
}

char UpperByte(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The first `n` (1 to 8) of the eight bytes at `p` in upper case, as one word, the bytes after
// them zero.
uint64_t UpperHead(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t x;
  std::memcpy(&x, p, 8);
  if (n < 8) x &= (uint64_t(1) << 8 * n) - 1;
  uint64_t low7 = x & 0x7F * kOnes;
  uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // high bit set where the byte is 'a' or more
  uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // where it is past 'z'
  uint64_t lower = fromA & ~pastZ & ~x & 0x80 * kOnes;
  return x ^ (lower >> 2);  // 'a' - 'A' is 0x20
}

// An emphasis code at s[i]: ESC, "[" or "]", and "b" or "u".
bool IsCode(std::string_view s, size_t i) {
  return s[i] == kEsc && i + 2 < s.size() && (s[i + 1] == '[' || s[i + 1] == ']') &&
         (s[i + 2] == 'b' || s[i + 2] == 'u');
}

// A link one listing line gives a word: the target of a call, or the index entry of the
// definition on the line. Each is used by its first word.
struct WordLink {
  const std::string* word;  // upper case
  const std::string* href;
  bool used = false;
  bool quoted = false;  // a file between the quotes or angle brackets of an #include
};

// The statement styler: comments and literals apart from code, keywords as the emphasis
// codes mark them, names linked to the cross reference, calls and definitions linked.
class StatementWriter {
 public:
  StatementWriter(const Site& site, HtmlOut& out) : site_(site), o_(out) {}

  void StartFile() {
    quote_ = 0;
    inBlockComment_ = false;
  }
  // The names the cross reference lists at the line being written, [begin, end) of
  // lineNames, each taken once for the words of the line to be matched against (a name
  // printed as one before it never links). The names of the lines that follow are fetched
  // into the cache meanwhile, as they lie all over the table.
  void SetLineNames(const uint32_t* begin, const uint32_t* end, const uint32_t* last) {
    if (prefetched_ == nullptr || prefetched_ < end) prefetched_ = end;
    for (const uint32_t* ahead = last - end > 8 ? end + 8 : last; prefetched_ < ahead;
         ++prefetched_)
      __builtin_prefetch(&site_.nameKeys[*prefetched_]);
    lineNames_.clear();
    for (const uint32_t* p = begin; p != end; ++p) {
      const NameKey& key = site_.nameKeys[uint32_t(*p)];
      if (!key.first) continue;
      LineName n;
      std::memcpy(&n.head0, key.head, 8);
      std::memcpy(&n.head1, key.head + 8, 8);
      n.length = key.length;
      n.name = uint32_t(*p);
      n.href = site_.nameHrefs.data() + key.hrefStart;
      n.hrefLength = key.hrefLength;
      __builtin_prefetch(n.href);
      lineNames_.push_back(n);
    }
  }

  void Write(std::string_view s, std::vector<WordLink>& links) {
    size_t i = 0;
    if (inBlockComment_) i = BlockComment(s, 0);  // the rest of a Clipper /* ... */
    size_t first = s.find_first_not_of(' ', i);
    if (quote_ == 0 && first != std::string_view::npos && StartsComment(s.substr(first))) {
      Plain(s.substr(i, first - i));
      Comment(s.substr(first));
      return;
    }
    if (quote_ != 0) i = Literal(s, 0, false, links);
    const bool slashComments = SlashComments();
    while (i < s.size()) {
      char c = s[i];
      if (Is(c, kWordStart)) {
        const size_t end = WordEnd(s, i + 1);
        Word(s.substr(i, end - i), links);
        i = end;
      } else if (IsCode(s, i)) {
        Emphasis(s[i + 1] == '[', s[i + 2]);
        i += 3;
      } else if (c == '\'' || c == '"') {
        quote_ = c;
        i = Literal(s, i, true, links);
      } else if (c == '<' && IncludedFile(s, i, '>', links)) {
        i = s.find('>', i) + 1;
      } else if (c == '&' && i + 1 < s.size() && s[i + 1] == '&') {
        Comment(s.substr(i));
        i = s.size();
      } else if (slashComments && c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
        Comment(s.substr(i));
        i = s.size();
      } else if (slashComments && c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        inBlockComment_ = true;
        i = BlockComment(s, i);
      } else {
        size_t end = i + 1;
        while (end < s.size() && !Is(s[end], kPlainStop)) ++end;
        Plain(s.substr(i, end - i));
        i = end;
      }
    }
    CloseEmphasis();
  }

 private:
  static bool StartsComment(std::string_view s) {
    if (s.starts_with("*") || s.starts_with("&&")) return true;
    return s.size() >= 4 && UpperByte(s[0]) == 'N' && UpperByte(s[1]) == 'O' &&
           UpperByte(s[2]) == 'T' && UpperByte(s[3]) == 'E' && (s.size() == 4 || s[4] == ' ');
  }

  bool SlashComments() const { return site_.rs.dialect && site_.rs.dialect->slashComments; }

  // A /* ... */ comment from position i to its close, or to the end of the line when it goes
  // on; returns the position after it.
  size_t BlockComment(std::string_view s, size_t i) {
    size_t close = s.find("*/", i + (s.substr(i).starts_with("/*") ? 2 : 0));
    size_t end = close == std::string_view::npos ? s.size() : close + 2;
    Comment(s.substr(i, end - i));
    if (close != std::string_view::npos) inBlockComment_ = false;
    return end;
  }

  void Plain(std::string_view s) { AppendHtmlText(o_, s, site_.charset); }

  // A word: its bytes stand for themselves in every code page taken, and need no escape.
  char* PutWord(char* p, std::string_view word) {
    return site_.wordsAsTheyAre ? Put(p, word) : PutHtmlText(p, word, site_.charset);
  }
  void PlainWord(std::string_view word) {
    o_.End(PutWord(o_.Room(HtmlTextRoom(word.size())), word));
  }

  void Comment(std::string_view s) {
    o_ += "<span class=\"c\">";
    AppendWithoutCodes(s);
    o_ += "</span>";
  }

  // From position i (an opening quote, or the start of a line inside a literal) to the
  // closing quote; returns the position after it.
  size_t Literal(std::string_view s, size_t i, bool opening, std::vector<WordLink>& links) {
    size_t close = s.find(quote_, opening ? i + 1 : i);
    size_t end = close == std::string_view::npos ? s.size() : close + 1;
    o_ += "<span class=\"s\">";
    if (opening && close != std::string_view::npos && IncludedFile(s, i, quote_, links)) {
      o_ += "</span>";
      quote_ = 0;
      return end;
    }
    AppendWithoutCodes(s.substr(i, end - i));
    o_ += "</span>";
    if (close != std::string_view::npos) quote_ = 0;
    return end;
  }

  // The file an #include names between the mark at `open` and `close`, linked to its listing
  // when it is one of the line's links; false when it is not. A file's name may hold any byte:
  // it is escaped.
  bool IncludedFile(std::string_view s, size_t open, char close, std::vector<WordLink>& links) {
    for (WordLink& link : links) {
      if (link.used || !link.quoted) continue;
      size_t end = s.find(close, open + 1);
      if (end == std::string_view::npos) return false;
      std::string_view file = s.substr(open + 1, end - open - 1);
      if (!SameUpper(file, *link.word)) continue;
      link.used = true;
      Plain(s.substr(open, 1));
      o_ += "<a class=\"k\" href=\"";
      o_ += *link.href;
      o_ += "\">";
      Plain(file);
      o_ += "</a>";
      Plain(s.substr(end, 1));
      return true;
    }
    return false;
  }

  // Escapes s without its emphasis codes.
  void AppendWithoutCodes(std::string_view s) {
    char* p = o_.Room(HtmlTextRoom(s.size()));
    if (s.find(kEsc) == std::string_view::npos) {
      o_.End(PutHtmlText(p, s, site_.charset));
      return;
    }
    for (size_t i = 0; i < s.size(); ++i) {
      if (IsCode(s, i)) {
        i += 2;
        continue;
      }
      p = PutHtmlText(p, s.substr(i, 1), site_.charset);
    }
    o_.End(p);
  }

  void Emphasis(bool open, char which) {
    int& depth = which == 'b' ? bold_ : underline_;
    if (open) {
      o_ += which == 'b' ? "<b>" : "<u>";
      ++depth;
    } else if (depth > 0) {
      o_ += which == 'b' ? "</b>" : "</u>";
      --depth;
    }
  }

  void CloseEmphasis() {
    for (; underline_ > 0; --underline_) o_ += "</u>";
    for (; bold_ > 0; --bold_) o_ += "</b>";
  }

  // The word, linked to `href` when it is given, with the class attribute `cls` ("" or a
  // whole ` class="..."`).
  void LinkedWord(std::string_view word, std::string_view cls, std::string_view href) {
    char* p = o_.Room(HtmlTextRoom(word.size()) + cls.size() + href.size() + 16);
    p = Put(p, "<a");
    p = Put(p, cls);
    p = Put(p, " href=\"");
    p = Put(p, href);
    p = Put(p, "\">");
    p = PutWord(p, word);
    o_.End(Put(p, "</a>"));
  }

  void Word(std::string_view word, std::vector<WordLink>& links) {
    if (bold_ > 0 || underline_ > 0) return PlainWord(word);  // a keyword
    if (links.empty() && lineNames_.empty()) return PlainWord(word);
    // Words are compared in upper case, by their first 32 bytes.
    const size_t n = std::min<size_t>(word.size(), 32);
    for (WordLink& link : links) {
      if (!link.used && !link.quoted && SameUpper(word.substr(0, n), *link.word)) {
        link.used = true;
        return LinkedWord(word, " class=\"k\"", *link.href);
      }
    }
    // A name of the report links where the report lists it on this line.
    // (A word lies in the spool's block, which has room to read past its end.)
    const uint64_t head0 = UpperHead(word.data(), std::min<size_t>(n, 8));
    const uint64_t head1 = n > 8 ? UpperHead(word.data() + 8, std::min<size_t>(n - 8, 8)) : 0;
    for (const LineName& name : lineNames_) {
      if (name.length != n || name.head0 != head0 || name.head1 != head1) continue;
      if (n > 16 && !SameUpper(word.substr(16, n - 16),
                               std::string_view(site_.map.names[name.name].name).substr(16)))
        continue;
      return LinkedWord(word, "", std::string_view(name.href, name.hrefLength));
    }
    PlainWord(word);
  }

  // `word` in upper case is `upper`.
  static bool SameUpper(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
      if (UpperByte(word[k]) != upper[k]) return false;
    return true;
  }

  // A name listed on the line being written, as words are matched against it.
  struct LineName {
    uint64_t head0, head1;  // its first 16 bytes, zero-filled
    uint32_t length;
    uint32_t name;     // index into map.names
    const char* href;  // the address of its entry
    size_t hrefLength;
  };

  const Site& site_;
  HtmlOut& o_;
  std::vector<LineName> lineNames_;
  const uint32_t* prefetched_ = nullptr;  // the names before it were fetched ahead
  char quote_ = 0;
  bool inBlockComment_ = false;  // inside a Clipper /* ... */ that began on an earlier line
  int bold_ = 0, underline_ = 0;
};

// The bars in front of the statement, drawn as box lines.
size_t WriteBars(HtmlOut& o, std::string_view rest, char bar) {
  size_t p = 0;
  bool any = false;
  while (p < rest.size() && (rest[p] == ' ' || rest[p] == bar)) {
    any = any || rest[p] == bar;
    ++p;
  }
  if (!any) return 0;
  while (p > 0 && rest[p - 1] == ' ') --p;  // the statement keeps its indent
  char* out = o.Room(p * 3 + 32);
  out = Put(out, "<span class=\"r\">");
  for (size_t i = 0; i < p; ++i) out = rest[i] == bar ? Put(out, "\u2502") : Put(out, " ");
  o.End(Put(out, "</span>"));
  return p;
}

// The listing pages [firstPage, endPage), made from the lines of the spool that begin at
// `start` and go on up to the first line of endPage; the pages of one such run depend on no
// other run's, but for where its lines begin.
class ListingWriter {
 public:
  // `passOn`: the thread that makes the files, which passes on the blocks of the other
  // threads' pages as they come.
  ListingWriter(const Site& site, PageOut& out, bool passOn)
      : site_(site), out_(out), passOn_(passOn) {}

  // Writes the pages; `start` is kNoMoreLines where the listing ended before them, and
  // `pageOpen` says that a page before them was open when their first line came. Returns where
  // the first line of endPage begins, or kNoMoreLines where the listing ends before it.
  size_t Run(std::string_view spool, size_t start, size_t firstPage, size_t endPage,
             bool pageOpen) {
    pageIndex_ = firstPage;
    written_ = firstPage;
    endPage_ = endPage;
    const long stop = endPage < site_.pages.size() ? site_.pages[endPage].firstLine
                                                   : std::numeric_limits<long>::max();
    lineNames_ =
        FindNamesByLine(site_.map, firstPage > 0 ? site_.pages[firstPage].firstLine : 0, stop);
    size_t next = kNoMoreLines;
    if (start != kNoMoreLines) {
      if (pageOpen) OpenPage(firstPage);
      std::string_view line;
      SpoolLine parsed;
      bool inListing = false;
      size_t released = start;  // the bytes before it were read
      for (size_t pos = start, at = pos; NextSpoolLine(spool, pos, line); at = pos) {
        if (at - released >= kReleaseBytes) {
          ReleaseSpoolBytes(spool, released, at);
          released = at;
        }
        if (!ParseSpoolLine(line, parsed)) {
          if (inListing) break;  // the reports follow the listing
          continue;
        }
        if (parsed.number == 0 && !open_) continue;
        if (parsed.number > site_.map.lastListed) break;
        if (parsed.number >= stop) {
          next = at;
          break;
        }
        inListing = true;
        if (parsed.number > 0)
          StartLine(parsed.number, parsed.digits);
        else
          page_->text += '\n';
        WriteLine(parsed);
      }
    }
    if (open_) EndLineElement();
    ClosePage();
    // Pages with no line written still exist for the links that lead to them.
    for (size_t p = written_; p < endPage; ++p) {
      OpenPage(p);
      ClosePage();
    }
    return next;
  }

 private:
  void OpenPage(size_t index) {
    const ListingPage& p = site_.pages[index];
    page_ = std::make_unique<Page>(site_.folder, p.name, out_);
    const MapFile& file = site_.map.files[size_t(p.file)];
    std::string title = file.name + (p.part ? " (part " + Number(p.part + 1) + ")" : "");
    StartPage(*page_, site_, title);
    HtmlOut& o = page_->text;
    o += "<h1>";
    AppendHtmlText(o, title, site_.charset);
    o += "</h1>\n";
    PageLinks(index);
    o += "<pre>";
    pageIndex_ = index;
    written_ = index + 1;
    statement_.reset(new StatementWriter(site_, page_->text));
    if (p.part == 0) statement_->StartFile();
  }

  void PageLinks(size_t index) {
    HtmlOut& o = page_->text;
    if (index == 0 && site_.pages.size() == 1) return;
    o += "<p>";
    if (index > 0) PageLink("Previous: ", index - 1);
    if (index + 1 < site_.pages.size()) PageLink("Next: ", index + 1);
    o += "</p>\n";
  }

  void PageLink(const char* label, size_t index) {
    HtmlOut& o = page_->text;
    const ListingPage& p = site_.pages[index];
    o += "<a class=\"pg\" href=\"" + p.name + "\">" + label;
    AppendHtmlText(o, site_.map.files[size_t(p.file)].name, site_.charset);
    if (p.part > 0) o += " (part " + Number(p.part + 1) + ")";
    o += "</a>";
  }

  void ClosePage() {
    if (!page_) return;
    page_->text += "</pre>\n";
    EndPage(*page_);
    page_.reset();
  }

  // `digits`: the number as the line shows it.
  void StartLine(long number, std::string_view digits) {
    if (open_) EndLineElement();
    while (pageIndex_ + 1 < endPage_ && number >= site_.pages[pageIndex_ + 1].firstLine) {
      ClosePage();
      ++pageIndex_;
      OpenPage(pageIndex_);
    }
    if (!page_) OpenPage(pageIndex_);
    HtmlOut& o = page_->text;
    // Numbers no line was listed under (a definition's name read from the next line) keep
    // their anchors.
    long from = std::max(last_ + 1, site_.pages[pageIndex_].firstLine);
    for (long n = from; n < number; ++n) {
      char* p = Put(o.Room(64), "<span id=\"L");
      p = PutNumber(p, n);
      o.End(Put(p, "\"></span>"));
    }
    last_ = number;
    char* p = Put(o.Room(64), "<span class=\"l\" id=\"L");
    // The digits as they stand, where they are the number's own (no leading zero, no more
    // than a long holds).
    if (digits.size() <= 18 && digits.front() != '0')
      p = Put(p, digits);
    else
      p = PutNumber(p, number);
    o.End(Put(p, "\">"));
    open_ = true;
    added_ = AddedLine(number);
    links_.clear();
    const std::vector<uint32_t>& start = lineNames_.start;
    const bool listed =
        number >= lineNames_.first && number - lineNames_.first + 1 < long(start.size());
    names_ = listed ? start[size_t(number - lineNames_.first)] : 0;
    namesEnd_ = listed ? start[size_t(number - lineNames_.first) + 1] : 0;
    const std::vector<MapCall>& calls = site_.map.calls;
    while (nextCall_ < calls.size() && calls[nextCall_].listingLine < number) ++nextCall_;
    for (size_t c = nextCall_; c < calls.size() && calls[c].listingLine == number; ++c) {
      const CallTarget& target = FindCallTarget(site_, callTargets_, calls[c].target);
      if (target.href.empty()) continue;
      if (calls[c].how == MapCallKind::parenthesis && !target.defined) continue;
      links_.push_back(WordLink{&target.upper, &target.href});
    }
    const std::vector<MapInclude>& includes = site_.map.includes;
    while (nextInclude_ < includes.size() && includes[nextInclude_].listingLine < number)
      ++nextInclude_;
    for (size_t c = nextInclude_; c < includes.size() && includes[c].listingLine == number; ++c) {
      const CallTarget& target = site_.includeTargets[c];
      if (!target.href.empty())
        links_.push_back(WordLink{&target.upper, &target.href, false, true});
    }
    const std::vector<std::pair<long, int>>& definitions = site_.definitionsByLine;
    while (nextDefinition_ < definitions.size() && definitions[nextDefinition_].first < number)
      ++nextDefinition_;
    if (nextDefinition_ < definitions.size() && definitions[nextDefinition_].first == number) {
      size_t d = size_t(definitions[nextDefinition_].second);
      links_.push_back(WordLink{&site_.definitionUpper[d], &site_.definitionHref[d]});
    }
  }

  // A line the listing adds (separators, beginning and end lines), not one of a program:
  // the lines are met in order, so the run that holds them is followed along.
  bool AddedLine(long number) {
    const std::vector<MapLineRun>& runs = site_.map.lines;
    while (nextRun_ < runs.size() && runs[nextRun_].listingLine <= number) ++nextRun_;
    return nextRun_ == 0 || runs[nextRun_ - 1].sourceLine == 0;
  }

  void EndLineElement() {
    page_->text += "</span>";
    open_ = false;
    page_->FlushIfFull();
    if (!passOn_) return;
    // The pages the other threads made meanwhile.
    site_.queue.WriteReady();
    site_.callQueue.WriteReady();
  }

  void WriteLine(const SpoolLine& line) {
    HtmlOut& o = page_->text;
    char* p = Put(o.Room(HtmlTextRoom(line.front.size()) + 32), "<span class=\"g\">");
    p = PutHtmlText(p, line.front, site_.charset);
    o.End(Put(p, "</span>"));
    size_t bars = 0;
    if (site_.rs.options.formattingOn)
      bars = WriteBars(o, line.rest, char(site_.rs.options.formatChar));
    if (added_) {
      // A line the listing adds (separators, beginning and end lines): no program text.
      o += "<span class=\"a\">";
      AppendHtmlText(o, line.rest.substr(bars), site_.charset);
      o += "</span>";
      return;
    }
    const uint32_t* names = lineNames_.names.data();
    statement_->SetLineNames(names + names_, names + namesEnd_, names + lineNames_.names.size());
    statement_->Write(line.rest.substr(bars), links_);
  }

  const Site& site_;
  PageOut& out_;
  const bool passOn_;
  std::unordered_map<std::string, CallTarget> callTargets_;
  LineNames lineNames_;  // the names listed at the lines of the pages
  std::unique_ptr<Page> page_;
  std::unique_ptr<StatementWriter> statement_;
  size_t pageIndex_ = 0;
  size_t written_ = 0;
  size_t endPage_ = 0;
  size_t nextCall_ = 0;
  size_t nextInclude_ = 0;
  size_t nextDefinition_ = 0;  // the first of definitionsByLine not before the current line
  size_t nextRun_ = 0;         // the first of the line runs after the current line
  size_t names_ = 0;           // the names listed at the current line: lineNames[names_ ..
  size_t namesEnd_ = 0;        // namesEnd_)
  long last_ = 0;
  bool open_ = false;
  bool added_ = false;  // the line is one the listing adds
  std::vector<WordLink> links_;
};

// Passes the blocks of the queues on as they come until the work of each has ended.
void PassOnUntilEnded(const std::vector<PageQueue*>& queues) {
  for (bool busy = true; busy;) {
    busy = false;
    for (PageQueue* queue : queues) {
      queue->WriteReady();
      busy = busy || !queue->Ended();
    }
    if (busy) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// The listing pages in runs of pages made side by side, each in a thread of its own, while
// this thread makes their files. A run begins where the spool seems to hold its first line; the
// run before it, once written, says where that line was, and a run that began elsewhere is
// written again here (rarely: the numbers of the listing rise through the spool).
void WriteListingPages(Site& site, const std::string& spoolPath) {
  const MappedSpool mapped(spoolPath);
  const std::string_view spool = mapped.bytes();
  const size_t pages = site.pages.size();
  const long lastListed = site.map.lastListed;
  size_t runs = std::min(
      {kListingThreads, size_t(std::thread::hardware_concurrency()), pages / kPagesPerRun});
  // The runs rely on a page being open when their first line comes: the listing's first line
  // lies on its first page.
  const long firstListed = FirstListedNumber(spool, lastListed);
  if (runs < 2 || firstListed == 0 || firstListed >= site.pages[1].firstLine) {
    ListingWriter(site, site.out, true).Run(spool, 0, 0, pages, false);
    return;
  }
  std::vector<size_t> firstPage(runs + 1), start(runs, 0), next(runs, kNoMoreLines);
  for (size_t r = 0; r <= runs; ++r) firstPage[r] = pages * r / runs;
  for (size_t r = 1; r < runs; ++r)
    start[r] = GuessSpoolLine(spool, site.pages[firstPage[r]].firstLine, lastListed);
  // Each run's pages have a writer of their own, so that the copying into files goes on side
  // by side too.
  std::vector<std::unique_ptr<PageWriter>> writers;
  std::vector<std::unique_ptr<PageQueue>> runQueues;
  std::vector<PageQueue*> queues{&site.queue, &site.callQueue};
  for (size_t r = 0; r < runs; ++r) {
    writers.push_back(std::make_unique<PageWriter>());
    runQueues.push_back(std::make_unique<PageQueue>(*writers.back()));
    queues.push_back(runQueues.back().get());
  }
  for (size_t r = 0; r < runs; ++r) {
    PageQueue* queue = runQueues[r].get();
    queue->Start([&site, &start, &next, &firstPage, queue, spool, r] {
      PageOut out;
      out.queue = queue;
      next[r] = ListingWriter(site, out, false)
                    .Run(spool, start[r], firstPage[r], firstPage[r + 1], r > 0);
    });
  }
  PassOnUntilEnded(queues);
  for (const std::unique_ptr<PageQueue>& queue : runQueues) queue->Finish();
  for (const std::unique_ptr<PageWriter>& writer : writers) writer->Finish();
  for (size_t r = 1; r < runs; ++r) {
    if (next[r - 1] == start[r]) continue;
    // The pages of the run are written anew over what it wrote.
    next[r] = ListingWriter(site, site.out, true)
                  .Run(spool, next[r - 1], firstPage[r], firstPage[r + 1], true);
  }
}

void WriteFile(const std::string& folder, const char* name, std::string_view bytes) {
  std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) RaiseRuntimeError(5, "cannot create the page", path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) RaiseRuntimeError(101, "cannot write the page", path);
}

}  // namespace

void SetHtmlEmphasisCodes(PrinterProfile& p) {
  EmptyCodeStrings(p);
  p.highlightOn = "\x1b[b";
  p.highlightOff = "\x1b]b";
  p.underlineOn = "\x1b[u";
  p.underlineOff = "\x1b]u";
}

void SetHtmlPageOptions(RunOptions& options) {
  options.suppressPaging = true;
  options.lineWidth = 255;
}

void WriteHtmlSite(const RunState& rs, const CodePage& programText, const std::string& spoolPath,
                   const std::string& folder) {
  Site site(rs, folder, MakeHtmlCharset(programText));
  site.pages = PlanListingPages(rs.map, rs.options.listingOn);
  site.pageBlocks = PlanPageBlocks(site.pages);
  site.wordsAsTheyAre = true;
  for (int c = 0; c < 256; ++c) {
    const CodePage::Entry& e = site.charset.text[size_t(c)];
    if (Is(char(c), kWordPart) && (e.length != 1 || e.bytes[0] != char(c)))
      site.wordsAsTheyAre = false;
  }
  PlanXrefPages(site);
  FindNameHrefs(site);
  FindDefinitionLines(site);
  FindIncludeTargets(site);
  // The cross reference and the call pages are made in threads of their own while this one
  // makes the others (what they read is set from here on).
  site.queue.Start([&site] {
    PageOut out;
    out.queue = &site.queue;
    WriteXrefPages(site, out);
  });
  site.callQueue.Start([&site] {
    PageOut out;
    out.queue = &site.callQueue;
    WriteCallPages(site, out);
  });
  WriteFile(folder, "quillon.css", kStyle);
  WriteFile(folder, kHtmlMarkerFile, "Quillon HTML output\n");
  WriteIndexPage(site, site.out);
  if (!rs.map.indexRows.empty()) WriteIndexesPage(site, site.out);
  if (!site.pages.empty()) WriteListingPages(site, spoolPath);
  PassOnUntilEnded({&site.queue, &site.callQueue});
  site.queue.Finish();
  site.callQueue.Finish();
  site.writer.Finish();
}
