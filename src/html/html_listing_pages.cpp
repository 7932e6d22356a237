// The listing pages from the records of the listing.
#include "html/html_listing_pages.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>
#include <unordered_map>

#include "html/html_line_names.h"
#include "html/html_listing_spill.h"
#include "html/html_page.h"
#include "html/html_site_plan.h"
#include "html/html_statement.h"
#include "html/page_queue.h"
#include "state/run_state.h"

namespace html {

namespace {

constexpr size_t kListingThreads = 6;  // the listing pages are made in up to this many threads
constexpr size_t kPagesPerRun = 1;     // each of them making this many pages at least

// The listing pages [firstPage, endPage), made from the records of the spill from the first
// line of firstPage up to the first line of endPage; the pages of one such run depend on no
// other run's.
class ListingWriter {
 public:
  // `passOn`: the thread that makes the files, which passes on the blocks of the other
  // threads' pages as they come.
  ListingWriter(const Site& site, PageOut& out, bool passOn)
      : site_(site), out_(out), passOn_(passOn) {}

  // Writes the pages from the records at `start` of `spill`; `pageOpen` says that a page
  // before them was open when their first line came.
  void Run(const ListingSpill& spill, uint64_t start, size_t firstPage, size_t endPage,
           bool pageOpen) {
    pageIndex_ = firstPage;
    written_ = firstPage;
    endPage_ = endPage;
    pageNames_ = std::make_unique<PageNames>(site_, site_.folder, firstPage, endPage);
    const long stop = endPage < site_.pages.size() ? site_.pages[endPage].firstLine
                                                   : std::numeric_limits<long>::max();
    if (start < spill.End()) {
      if (pageOpen) OpenPage(firstPage);
      SpillReader reader(spill, start);
      ListingRecord record;
      while (reader.Next(record) && record.number < stop) {
        StartLine(record.number, record.numberText);
        added_ = record.kind != ListingLineKind::program || record.sourceLine == 0;
        marked_ = record.marksTokens;
        for (size_t r = 0; r < record.rows.size(); ++r) {
          if (r > 0) page_->text += '\n';
          WriteRow(record.rows[r]);
        }
      }
    }
    if (open_) EndLineElement();
    ClosePage();
    // Pages with no line written still exist for the links that lead to them.
    for (size_t p = written_; p < endPage; ++p) {
      OpenPage(p);
      ClosePage();
    }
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
    pageNames_->Read(index, lineNames_);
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
    links_.clear();
    const std::vector<uint32_t>& start = lineNames_.start;
    const bool listed =
        number >= lineNames_.first && number - lineNames_.first + 1 < long(start.size());
    names_ = listed ? start[size_t(number - lineNames_.first)] : 0;
    namesEnd_ = listed ? start[size_t(number - lineNames_.first) + 1] : 0;
    const MapCallList& calls = site_.map.calls;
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

  void EndLineElement() {
    page_->text += "</span>";
    open_ = false;
    page_->FlushIfFull();
    if (!passOn_) return;
    // The pages the other threads made meanwhile.
    site_.WriteSideBlocks();
  }

  void WriteRow(const ListingRow& row) {
    HtmlOut& o = page_->text;
    char* p = Put(o.Room(HtmlTextRoom(row.front.size()) + 32), "<span class=\"g\">");
    p = PutHtmlText(p, row.front, site_.charset);
    o.End(Put(p, "</span>"));
    if (site_.rs.options.formattingOn) WriteBars(o, row.bars, char(site_.rs.options.formatChar));
    if (added_) {
      // A line the listing adds (separators, beginning and end lines): no program text.
      o += "<span class=\"a\">";
      AppendHtmlText(o, row.text, site_.charset);
      o += "</span>";
      return;
    }
    const uint32_t* names = lineNames_.names.data();
    statement_->SetLineNames(names + names_, names + namesEnd_, names + lineNames_.names.size());
    if (marked_)
      statement_->WriteMarked(row.text, links_, row.spans);
    else
      statement_->Write(row.text, links_, row.spans);
  }

  const Site& site_;
  std::unique_ptr<PageNames> pageNames_;  // the names at the lines of the pages
  PageOut& out_;
  const bool passOn_;
  std::unordered_map<std::string, CallTarget> callTargets_;
  LineNames lineNames_;  // the names listed at the lines of the page
  std::unique_ptr<Page> page_;
  std::unique_ptr<StatementWriter> statement_;
  size_t pageIndex_ = 0;
  size_t written_ = 0;
  size_t endPage_ = 0;
  size_t nextCall_ = 0;
  size_t nextInclude_ = 0;
  size_t nextDefinition_ = 0;  // the first of definitionsByLine not before the current line
  size_t names_ = 0;           // the names listed at the current line: lineNames[names_ ..
  size_t namesEnd_ = 0;        // namesEnd_)
  long last_ = 0;
  bool open_ = false;
  bool added_ = false;   // the line is one the listing adds
  bool marked_ = false;  // its spans mark its comments and literals too
  std::vector<WordLink> links_;
};

}  // namespace

// Waits between rounds for a block to move rather than for a time: a thread held back by a full
// queue goes on as soon as its block is passed on.
void PassOnUntilEnded(const std::vector<PageQueue*>& queues) {
  BlocksMoved& moved = PageBlocksMoved();
  for (uint64_t seen = moved.Count();;) {
    bool busy = false;
    for (PageQueue* queue : queues) {
      queue->WriteReady();
      busy = busy || !queue->Ended();
    }
    if (!busy) return;
    seen = moved.WaitPast(seen, std::chrono::milliseconds(5));
  }
}

// The listing pages in runs of pages made side by side, each in a thread of its own, while
// this thread makes their files. Each run begins at the record of its first page's first line.
void WriteListingPages(Site& site, const ListingSpill& spill) {
  const size_t pages = site.pages.size();
  size_t runs = std::min(
      {kListingThreads, size_t(std::thread::hardware_concurrency()), pages / kPagesPerRun});
  // The runs rely on a page being open when their first line comes: the listing's first line
  // lies on its first page.
  const long firstListed = spill.FirstNumber() > site.map.lastListed ? 0 : spill.FirstNumber();
  if (runs < 2 || firstListed == 0 || firstListed >= site.pages[1].firstLine) {
    ListingWriter(site, site.out, true).Run(spill, 0, 0, pages, false);
    return;
  }
  std::vector<size_t> firstPage(runs + 1);
  std::vector<uint64_t> start(runs, 0);
  for (size_t r = 0; r <= runs; ++r) firstPage[r] = pages * r / runs;
  for (size_t r = 1; r < runs; ++r) start[r] = spill.Find(site.pages[firstPage[r]].firstLine);
  // Each run's pages have a writer of their own, so that the copying into files goes on side
  // by side too.
  std::vector<std::unique_ptr<PageWriter>> writers;
  std::vector<std::unique_ptr<PageQueue>> runQueues;
  std::vector<PageQueue*> queues = site.SideQueues();
  for (size_t r = 0; r < runs; ++r) {
    writers.push_back(std::make_unique<PageWriter>());
    runQueues.push_back(std::make_unique<PageQueue>(*writers.back()));
    queues.push_back(runQueues.back().get());
  }
  for (size_t r = 0; r < runs; ++r) {
    PageQueue* queue = runQueues[r].get();
    queue->Start([&site, &spill, &start, &firstPage, queue, r] {
      PageOut out;
      out.queue = queue;
      ListingWriter(site, out, false).Run(spill, start[r], firstPage[r], firstPage[r + 1], r > 0);
    });
  }
  PassOnUntilEnded(queues);
  for (const std::unique_ptr<PageQueue>& queue : runQueues) queue->Finish();
  for (const std::unique_ptr<PageWriter>& writer : writers) writer->Finish();
}

}  // namespace html
