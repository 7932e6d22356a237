#include "site/application_site.h"

#include <algorithm>
#include <atomic>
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

namespace site {

namespace {

// The file pages, made by `threads` workers taking the files in turn; each file's text and
// facts live only while its page is made. Gives the size of each file in bytes.
std::vector<size_t> WriteFilePages(const SiteFacts& facts, const SiteRequest& request,
                                   const HtmlCharset& charset) {
  const size_t files = facts.map.files.size();
  std::vector<size_t> bytes(files, 0);
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    DiskText disk;
    std::string text, out;
    try {
      for (size_t f = next++; f < files; f = next++) {
        text.clear();
        disk.Read(request.programFolder + facts.PathOf(int(f)), text);
        bytes[f] = text.size();
        const lang::ProgramFacts program = lang::ReadProgram(text, request.lang);
        PageFile page(request.folder, facts.pages[f]);
        WriteFilePage(facts, int(f), text, program, charset, out, page);
        page.Close();
        out.clear();
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      next = files;
    }
  };
  const size_t workers = std::clamp<size_t>(size_t(std::max(request.threads, 1)), 1, files);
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
