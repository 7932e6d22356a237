// The plan of the site, made before any page: the listing pages and the lines each begins
// with, the cross-reference pages and the entry of each name, where each definition is shown,
// where each call and each #include leads; and the site every page is written from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/html_page.h"
#include "html/html_text.h"
#include "map/run_map.h"

struct RunState;

namespace html {

constexpr long kLinesPerPage = 3000;
constexpr size_t kXrefPageBytes = 3'500'000;  // a cross-reference page stays well under 5 MB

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
  Site(const RunState& state, std::string folderName, HtmlCharset programText);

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
  mutable PageWriter writer;               // writes the blocks of this thread's pages
  // The pages made in threads of their own while this one makes the others: the cross
  // reference in runs of pages, and the call pages, each with a writer of its own so that the
  // copying into files goes on side by side too. The writers outlive the queues.
  mutable std::vector<std::unique_ptr<PageWriter>> sideWriters;
  mutable std::vector<std::unique_ptr<PageQueue>> sideQueues;

  // A queue for pages made in another thread, with a writer of its own.
  PageQueue& AddSideQueue() const;
  // Passes on the blocks the side queues hold, as far as their writers take them.
  void WriteSideBlocks() const {
    for (const std::unique_ptr<PageQueue>& queue : sideQueues) queue->WriteReady();
  }
  std::vector<PageQueue*> SideQueues() const;
};

inline std::string Number(long n) {
  return std::to_string(n);
}

// Writes the number at `p`, which has room for 20 bytes; returns the end.
char* PutNumber(char* p, long n);

// The text with its letters a to z in upper case.
std::string Upper(std::string_view text);

// The listing pages of the lines the record holds: each file's lines from a page of their own,
// kLinesPerPage lines a page. None when the listing is off.
std::vector<ListingPage> PlanListingPages(const RunMap& map, bool listingOn);
// Where the search for a line's page begins, for each block of lines.
std::vector<uint32_t> PlanPageBlocks(const std::vector<ListingPage>& pages);
// The listing page that shows `line`; null before the first.
const ListingPage* PageOf(const Site& site, long line);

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
std::string LineHref(const Site& site, long line);
// The bytes a name's entry takes on its cross-reference page, as the plan reckons them.
inline size_t XrefEntryBytes(const MapName& n) {
  return 80 + n.name.size() * 2 + n.refCount * 34;
}
// The cross-reference pages, and the page of each name.
void PlanXrefPages(Site& site);

// The address of each name's entry, and the keys the words of the listing are matched with.
void FindNameHrefs(Site& site);
// The key of Site::definitionAt: a begin line and a name in upper case.
std::string DefinitionKey(long beginLine, std::string_view upperName);
// The listing line that shows each definition, and its entry of index.html.
void FindDefinitionLines(Site& site);
// Where a call leads: the definition, else the called file's first line; an empty address
// when neither is there. `targets` keeps what was worked out before.
const CallTarget& FindCallTarget(const Site& site,
                                 std::unordered_map<std::string, CallTarget>& targets,
                                 const std::string& target);
// Where each #include leads.
void FindIncludeTargets(Site& site);

}  // namespace html
