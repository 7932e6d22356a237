// The references turned around, a bucket a listing page.
#include "html/html_line_names.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <thread>

#include "html/html_site_plan.h"
#include "html/page_queue.h"
#include "platform/dos_file.h"
#include "platform/io_error.h"

namespace html {

namespace {

constexpr size_t kEntriesHeld = 128;    // of each page's bucket, before they are written
constexpr size_t kSortThreads = 6;      // the references are sorted in up to this many threads
constexpr size_t kNamesPerPart = 1000;  // of the names, at least, for each of them

// Runs work(t) for each t of [0, parts), each but the last in a thread of its own; the first
// failure is raised once all have ended.
void InParts(size_t parts, const std::function<void(size_t)>& work) {
  std::vector<std::exception_ptr> failures(parts);
  std::vector<std::thread> threads;
  for (size_t t = 0; t + 1 < parts; ++t)
    threads.push_back(StartWithoutSignals([&work, &failures, t] {
      try {
        work(t);
      } catch (...) {
        failures[t] = std::current_exception();
      }
    }));
  try {
    work(parts - 1);
  } catch (...) {
    failures[parts - 1] = std::current_exception();
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

long LineOf(MapRef ref) {
  return long(ref < 0 ? -int64_t(ref) : int64_t(ref));
}

// The index of the listing page of `line`; pages.size() for a line no page shows.
size_t PageIndexOf(const Site& site, PageFinder& finder, long line) {
  if (line > site.map.lastListed) return site.pages.size();
  const ListingPage* page = finder.Find(line);
  return page ? size_t(page - site.pages.data()) : site.pages.size();
}

}  // namespace

PageNames::PageNames(const Site& site, const std::string& folder)
    : site_(site), folder_(folder), bucket_(site.pages.size() + 1, 0) {
  const RunMap& map = site.map;
  const size_t pages = site.pages.size();
  // The names in parts, one a thread; a page's bucket holds the references of the first part,
  // then those of the second, ..., so that its names stay in the report's order.
  const size_t parts =
      std::max<size_t>(1, std::min({kSortThreads, size_t(std::thread::hardware_concurrency()),
                                    map.names.size() / kNamesPerPart}));
  std::vector<size_t> firstName(parts + 1);
  for (size_t t = 0; t <= parts; ++t) firstName[t] = map.names.size() * t / parts;
  // How many references of each part each page takes: where each part's entries begin.
  std::vector<uint64_t> at(parts * pages, 0);
  InParts(parts, [&](size_t t) {
    PageFinder finder(site);
    uint64_t* counts = at.data() + t * pages;
    for (size_t i = firstName[t]; i < firstName[t + 1]; ++i) {
      const MapRef* refs = MapRefsOf(map, map.names[i]);
      for (size_t r = 0; r < map.names[i].refCount; ++r) {
        const size_t page = PageIndexOf(site, finder, LineOf(refs[r]));
        if (page < pages) ++counts[page];
      }
    }
  });
  uint64_t total = 0;
  for (size_t p = 0; p < pages; ++p) {
    bucket_[p] = total;
    for (size_t t = 0; t < parts; ++t) {
      const uint64_t count = at[t * pages + p];
      at[t * pages + p] = total;
      total += count;
    }
  }
  bucket_[pages] = total;
  if (total == 0) return;
  fd_ = CreateNamelessFile(folder);
  if (fd_ < 0) RaiseIoError(errno, folder, true);
  // Each part's references into their buckets, held a few a page until a block is written.
  InParts(parts, [&](size_t t) {
    std::vector<Entry> held(pages * kEntriesHeld);
    std::vector<uint32_t> heldCount(pages, 0);
    uint64_t* next = at.data() + t * pages;
    PageFinder finder(site);
    for (size_t i = firstName[t]; i < firstName[t + 1]; ++i) {
      const MapRef* refs = MapRefsOf(map, map.names[i]);
      for (size_t r = 0; r < map.names[i].refCount; ++r) {
        const long line = LineOf(refs[r]);
        const size_t page = PageIndexOf(site, finder, line);
        if (page >= pages) continue;
        Entry* entries = held.data() + page * kEntriesHeld;
        entries[heldCount[page]++] =
            Entry{uint32_t(line - site.pages[page].firstLine), uint32_t(i)};
        if (heldCount[page] == kEntriesHeld) {
          Write(next[page], entries, kEntriesHeld);
          next[page] += kEntriesHeld;
          heldCount[page] = 0;
        }
      }
    }
    for (size_t page = 0; page < pages; ++page)
      if (heldCount[page] > 0)
        Write(next[page], held.data() + page * kEntriesHeld, heldCount[page]);
  });
}

PageNames::~PageNames() {
  if (fd_ >= 0) ::close(fd_);
}

void PageNames::Write(uint64_t at, const Entry* entries, size_t count) {
  const char* p = reinterpret_cast<const char*>(entries);
  size_t left = count * sizeof(Entry);
  off_t offset = off_t(at * sizeof(Entry));
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, p, left, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseIoError(n < 0 ? errno : ENOSPC, folder_, true);
    p += n;
    offset += n;
    left -= size_t(n);
  }
}

void PageNames::Read(size_t page, LineNames& out) const {
  const ListingPage& p = site_.pages[page];
  const long end =
      page + 1 < site_.pages.size() ? site_.pages[page + 1].firstLine : site_.map.lastListed + 1;
  out.first = p.firstLine;
  out.start.assign(size_t(std::max(end - p.firstLine, 0L)) + 1, 0);
  out.names.clear();
  const size_t count = size_t(bucket_[page + 1] - bucket_[page]);
  if (count == 0) return;
  std::vector<Entry> entries(count);
  char* to = reinterpret_cast<char*>(entries.data());
  size_t left = count * sizeof(Entry);
  off_t offset = off_t(bucket_[page] * sizeof(Entry));
  while (left > 0) {
    const ssize_t n = ::pread(fd_, to, left, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseIoError(n < 0 ? errno : EIO, folder_);
    to += n;
    offset += n;
    left -= size_t(n);
  }
  // A counting sort on the line keeps the names' order within a line.
  std::vector<uint32_t>& start = out.start;
  for (const Entry& e : entries) ++start[e.line + 1];
  for (size_t l = 1; l < start.size(); ++l) start[l] += start[l - 1];
  out.names.resize(count);
  std::vector<uint32_t> at(start.begin(), start.end() - 1);
  for (const Entry& e : entries) out.names[at[e.line]++] = e.name;
}

}  // namespace html
