#include "site/application_site.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include "app/source_text.h"
#include "html/html_site.h"
#include "html/html_text.h"
#include "lang/program_facts.h"
#include "site/file_page.h"
#include "site/names_pages.h"
#include "site/overview_page.h"
#include "site/routines_page.h"
#include "site/search_index.h"
#include "site/site_assets.h"
#include "site/site_facts.h"
#include "site/site_frame.h"
#include "site/work_turns.h"

namespace site {

namespace {

// The lines of program files whose facts the workers hold at once (facts take about 83 MB a
// million lines): the biggest file's, or a quarter of a million if that is more, so that the
// biggest file needs no more than it alone and the others are made beside one another meanwhile.
constexpr size_t kLinesInHand = 250000;
constexpr size_t kTrimLines = 20000;

// The file pages, made by `threads` workers taking the files in turn, biggest first; each
// file's text and facts live only while its page is made. Gives the size of each file in bytes.
std::vector<size_t> WriteFilePages(const SiteFacts& facts, const SiteRequest& request,
                                   const HtmlCharset& charset) {
  const size_t files = facts.map.files.size();
  std::vector<size_t> bytes(files, 0), lines;
  size_t biggest = 0;
  for (const MapFile& f : facts.map.files) {
    lines.push_back(size_t(std::max(f.sourceLines, 1L)));
    biggest = std::max(biggest, lines.back());
  }
  WorkTurns turns(lines, std::max(kLinesInHand, biggest));
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    DiskText disk;
    std::string text, out;
    try {
      for (long f = turns.Take(); f >= 0; f = turns.Take()) {
        text.clear();
        disk.Read(request.programFolder + facts.PathOf(int(f)), text);
        bytes[size_t(f)] = text.size();
        {
          const lang::ProgramFacts program = lang::ReadProgram(text, request.lang);
          PageFile page(request.folder, facts.pages[size_t(f)]);
          WriteFilePage(facts, int(f), text, program, charset, out, page);
          page.Close();
        }
        if (text.capacity() > (1u << 22)) std::string().swap(text);  // a big file's room goes
        // The facts of a big file were freed into this thread's heap, which keeps them unless
        // told: each worker's heap would hold the biggest facts it ever made.
        if (lines[size_t(f)] >= kTrimLines) ::malloc_trim(0);
        out.clear();
        turns.Done(f);
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      turns.Stop();
    }
  };
  const size_t workers =
      std::clamp<size_t>(size_t(std::max(request.threads, 1)), 1, std::max<size_t>(files, 1));
  std::vector<std::thread> threads;
  for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
  return bytes;
}

// The mains: the files that reach themselves.
std::vector<int> MainsOf(const RunMap& map) {
  std::vector<int> mains;
  for (size_t f = 0; f < map.files.size(); ++f)
    if (std::find(map.files[f].reachedBy.begin(), map.files[f].reachedBy.end(), int(f)) !=
        map.files[f].reachedBy.end())
      mains.push_back(int(f));
  return mains;
}

void WriteFixedFile(const std::string& folder, const char* name, std::string text) {
  WritePage(folder, name, text);
}

}  // namespace

void WriteApplicationSite(const RunMap& map, const SiteRequest& request) {
  const CodePage& programText = request.programText ? *request.programText : Cp437Page();
  const HtmlCharset charset = MakeHtmlCharset(programText);
  const SiteFacts facts(map);
  Overview overview;
  overview.title = request.title;
  overview.mains = MainsOf(map);
  overview.bytes = WriteFilePages(facts, request, charset);
  const std::vector<SiteFinding> findings = FindingsOf(facts, request.programFolder);
  overview.checkCounts = CountsOf(findings);
  WriteNamesPages(facts, charset, request.folder);
  WriteRoutinesPage(facts, charset, request.folder);
  WriteChecksPage(facts, findings, charset, request.folder);
  WriteOverviewPage(facts, overview, charset, request.folder);
  WriteFixedFile(request.folder, kStyleSheet, kSiteStyle);
  WriteFixedFile(request.folder, kSearchScript, kSiteScript);
  WriteFixedFile(request.folder, kSearchIndex, SearchIndexScript(facts, programText));
  // The mark that lets a later run with --force replace the folder.
  WriteFixedFile(request.folder, kHtmlMarkerFile, "Quillon HTML output\n");
}

}  // namespace site
