// The plan of the site: pages, addresses and targets worked out from the record of the run.
#include "html/html_site_plan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "state/run_state.h"

namespace html {

// Works out where everything in the site will stand before a page is made, so that pages made side
// by side can link to each other from finished tables. Listing pages are cut from the record's
// line runs, and a table of line blocks lets PageOf find a line's page quickly; definition, call
// and include addresses are built on that. Cross-reference pages are planned separately, and the
// name addresses follow from them. Call targets also need the definition lines to be found
// beforehand.
Site::Site(const RunState& state, std::string folderName, HtmlCharset programText)
    : rs(state), map(state.map), folder(std::move(folderName)), charset(programText) {
  // Points into this same object, so a Site must stay where it was built.
  out.writer = &writer;
}

// The writer is made first because the queue is built on it. Both are held by pointer, so the
// returned reference stays good when more queues are added.
PageQueue& Site::AddSideQueue() const {
  sideWriters.push_back(std::make_unique<PageWriter>());
  sideQueues.push_back(std::make_unique<PageQueue>(*sideWriters.back()));
  return *sideQueues.back();
}

std::vector<PageQueue*> Site::SideQueues() const {
  std::vector<PageQueue*> queues;
  for (const std::unique_ptr<PageQueue>& queue : sideQueues) queues.push_back(queue.get());
  return queues;
}

// No terminating zero is written. The longest 64-bit value, a minus sign and 19 digits, just fills
// the 20 bytes.
char* PutNumber(char* p, long n) {
  return std::to_chars(p, p + 20, n).ptr;
}

// Other bytes, those above 127 included, stay as they are, whatever the locale.
std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

namespace {

// PlanPageBlocks and PageOf must use the same block size, here 1024 lines.
constexpr int kBlockShift = 10;
constexpr long kLinesPerBlock = 1L << kBlockShift;

// "total" gives T; "&CMD", a digit or an empty name gives "_".
char InitialOf(std::string_view name) {
  char c = name.empty() ? '_' : Upper(name.substr(0, 1))[0];
  return c >= 'A' && c <= 'Z' ? c : '_';
}

}  // namespace

std::string DefinitionKey(long beginLine, std::string_view upperName) {
  return Number(beginLine) + ' ' + std::string(upperName);
}

std::vector<ListingPage> PlanListingPages(const RunMap& map, bool listingOn) {
  std::vector<ListingPage> pages;
  if (!listingOn) return pages;
  // Parts count from 0 but are named from 2 on: file 2 gives f2.html, then f2-2.html.
  auto start = [&pages](long line, int file, int part) {
    std::string name = "f" + Number(file) + (part ? "-" + Number(part + 1) : "") + ".html";
    pages.push_back(ListingPage{line, file, part, name});
  };
  for (size_t i = 0; i < map.lines.size(); ++i) {
    const MapLineRun& run = map.lines[i];
    if (pages.empty() || run.file > pages.back().file) start(run.listingLine, run.file, 0);
    long end = i + 1 < map.lines.size() ? map.lines[i + 1].listingLine : map.lastListed + 1;
    while (end - pages.back().firstLine > kLinesPerPage) {
      // Used only for the arguments, which are passed by value: the push inside start may move the
      // vector and leave this reference dangling.
      const ListingPage& last = pages.back();
      start(last.firstLine + kLinesPerPage, last.file, last.part + 1);
    }
  }
  return pages;
}

// For each block of kLinesPerBlock listing lines, the last page that starts at or before the
// block's first line: where the search for a line's page begins.

std::vector<uint32_t> PlanPageBlocks(const std::vector<ListingPage>& pages) {
  std::vector<uint32_t> blocks;
  if (pages.empty()) return blocks;
  size_t page = 0;
  // With pages beginning at 1, 3001 and 6001, the blocks at 0, 1024 and 2048 get page 0, and those
  // at 3072, 4096 and 5120 get page 1. Lines past the last block share its entry.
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

// The address of a listing line; empty when there is no listing.
std::string LineHref(const Site& site, long line) {
  const ListingPage* page = PageOf(site, line);
  if (!page) return {};
  return page->name + "#L" + Number(line);
}

void PlanXrefPages(Site& site) {
  const RunMap& map = site.map;
  // Either limit alone splits the report by initial; otherwise all names go on xref.html, whatever
  // its size.
  bool split = MapRefCount(map) > 20000 || map.names.size() > 2000;
  size_t bytes = 0;
  char initial = 0;
  // Names whose initial is no letter share "_" and stand both before "A" and after "Z" in
  // byte order: their pages are numbered on across both runs, or the second would take the
  // first one's file name and write over it.
  int partsOf[256] = {};
  for (size_t i = 0; i < map.names.size(); ++i) {
    const MapName& n = map.names[i];
    const size_t size = XrefEntryBytes(n);
    char c = InitialOf(n.name);
    // An entry larger than the limit still gets a page, as the size is only checked against
    // starting a new one. A second page for S is labelled "S 2" and named xref-S2.html.
    bool newPage =
        site.xrefPages.empty() || (split && (c != initial || bytes + size > kXrefPageBytes));
    if (newPage) {
      initial = c;
      const int part = ++partsOf[static_cast<unsigned char>(c)];
      std::string label(1, c);
      if (part > 1) label += " " + Number(part);
      std::string name =
          split ? "xref-" + std::string(1, c) + (part > 1 ? Number(part) : "") + ".html"
                : "xref.html";
      site.xrefPages.push_back(XrefPage{name, label});
      bytes = 0;
    }
    bytes += size;
    // One entry per name, so this list runs parallel to map.names.
    site.xrefPageOfName.push_back(int(site.xrefPages.size()) - 1);
  }
}

void FindNameHrefs(Site& site) {
  const std::vector<MapName>& names = site.map.names;
  site.nameIndex.Build(names);
  site.nameKeys.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    site.nameHref.push_back(site.xrefPages[size_t(site.xrefPageOfName[i])].name + "#v-" +
                            IdText(names[i].name));
    NameKey& key = site.nameKeys[i];
    // Copying neither pads nor ends the text, so the rest is zeroed beforehand. A longer name is
    // cut at 16 bytes, and its length tells it from others.
    std::memset(key.head, 0, sizeof key.head);
    names[i].name.copy(key.head, sizeof key.head);
    key.length = uint32_t(names[i].name.size());
    // Taken before the address is appended below: after a first address of 13 bytes, the second
    // starts at 13.
    key.hrefStart = uint32_t(site.nameHrefs.size());
    key.hrefLength = uint32_t(site.nameHref.back().size());
    // Find returns the lowest index among equal names, since Build enters them in order; later
    // duplicates get false.
    key.first = site.nameIndex.Find(names[i].name) == int(i);
    site.nameHrefs += site.nameHref.back();
  }
}

void FindDefinitionLines(Site& site) {
  for (size_t i = 0; i < site.map.definitions.size(); ++i) {
    const MapDefinition& d = site.map.definitions[i];
    long line = MapListingLineOf(site.map, d.file, d.sourceLine);
    // A definition with no listing line falls back to its begin line.
    if (line == 0) line = d.beginLine;
    site.definitionLine.push_back(line);
    site.definitionsByLine.emplace_back(line, int(i));
    site.definitionUpper.push_back(Upper(d.name));
    site.definitionHref.push_back("index.html#d-" + Number(long(i)));
    // Keyed by the begin line, not the listing line; emplace keeps the earlier definition when a
    // key repeats.
    site.definitionAt.emplace(DefinitionKey(d.beginLine, site.definitionUpper.back()), int(i));
  }
  // The stable sort keeps definitions of one line in record order, so the erase below leaves the
  // first: (40,0), (12,1), (40,2) become (12,1), (40,0).
  std::stable_sort(site.definitionsByLine.begin(), site.definitionsByLine.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto same = [](const auto& a, const auto& b) { return a.first == b.first; };
  site.definitionsByLine.erase(
      std::unique(site.definitionsByLine.begin(), site.definitionsByLine.end(), same),
      site.definitionsByLine.end());
}

// Results are kept by the exact spelling, so "Sub" and "SUB" are worked out separately. The
// returned reference survives later additions, as an unordered_map does not move its elements.
const CallTarget& FindCallTarget(const Site& site,
                                 std::unordered_map<std::string, CallTarget>& targets,
                                 const std::string& target) {
  auto known = targets.find(target);
  if (known != targets.end()) return known->second;
  CallTarget t;
  t.upper = Upper(target);
  int d = MapFindDefinition(site.map, target);
  int f = MapFindFile(site.map, target);
  // Set even when the listing is off and the address stays empty; a target found only as a file
  // leaves it false.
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
    // Added even when no file was found, to keep the indexes equal to those of map.includes.
    site.includeTargets.push_back(std::move(t));
  }
}

}  // namespace html
