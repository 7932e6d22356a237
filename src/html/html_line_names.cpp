// The references turned around, a bucket a listing page.
#include "html/html_line_names.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "html/html_site_plan.h"
#include "platform/dos_file.h"
#include "platform/io_error.h"

namespace html {

namespace {

constexpr size_t kEntriesHeld = 512;  // of each page's bucket, before they are written

long LineOf(MapRef ref) {
  return long(ref < 0 ? -int64_t(ref) : int64_t(ref));
}

}  // namespace

PageNames::PageNames(const Site& site, const std::string& folder, size_t firstPage, size_t endPage)
    : site_(site), folder_(folder), firstPage_(firstPage), bucket_(endPage - firstPage + 1, 0) {
  const RunMap& map = site.map;
  const size_t pages = endPage - firstPage;
  if (pages == 0) return;
  const long first = site.pages[firstPage].firstLine;
  const long end = std::min(
      endPage < site.pages.size() ? site.pages[endPage].firstLine - 1 : site.map.lastListed,
      site.map.lastListed);
  // The page of a line of the pages, as an index from firstPage; `pages` for any other line.
  PageFinder finder(site);
  auto pageOf = [&](long line) {
    if (line < first || line > end) return pages;
    return size_t(finder.Find(line) - site.pages.data()) - firstPage;
  };
  // How many references each page's bucket takes, then where each bucket begins.
  MapRefReader counted(map);
  for (const MapName& name : map.names) {
    const std::span<const MapRef> refs = counted.Of(name);
    for (size_t r = 0; r < refs.size(); ++r) {
      const size_t page = pageOf(LineOf(refs[r]));
      if (page < pages) ++bucket_[page + 1];
    }
  }
  for (size_t p = 1; p <= pages; ++p) bucket_[p] += bucket_[p - 1];
  if (bucket_[pages] == 0) return;
  fd_ = CreateNamelessFile(folder);
  if (fd_ < 0) RaiseIoError(errno, folder, true);
  // The references in the names' order, each into its page's bucket; a bucket's entries are
  // held until a block of them is written.
  std::vector<Entry> held(pages * kEntriesHeld);
  std::vector<uint32_t> heldCount(pages, 0);
  std::vector<uint64_t> next(bucket_.begin(), bucket_.end() - 1);
  MapRefReader sorted(map);
  for (size_t i = 0; i < map.names.size(); ++i) {
    const std::span<const MapRef> refs = sorted.Of(map.names[i]);
    for (size_t r = 0; r < refs.size(); ++r) {
      const long line = LineOf(refs[r]);
      const size_t page = pageOf(line);
      if (page >= pages) continue;
      Entry* entries = held.data() + page * kEntriesHeld;
      const long pageFirst = site.pages[firstPage + page].firstLine;
      entries[heldCount[page]++] = Entry{uint32_t(line - pageFirst), uint32_t(i)};
      if (heldCount[page] == kEntriesHeld) {
        Write(next[page], entries, kEntriesHeld);
        next[page] += kEntriesHeld;
        heldCount[page] = 0;
      }
    }
  }
  for (size_t page = 0; page < pages; ++page)
    if (heldCount[page] > 0) Write(next[page], held.data() + page * kEntriesHeld, heldCount[page]);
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
  const size_t at = page - firstPage_;
  const size_t count = size_t(bucket_[at + 1] - bucket_[at]);
  if (count == 0) return;
  std::vector<Entry> entries(count);
  char* to = reinterpret_cast<char*>(entries.data());
  size_t left = count * sizeof(Entry);
  off_t offset = off_t(bucket_[at] * sizeof(Entry));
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
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (const Entry& e : entries) out.names[next[e.line]++] = e.name;
}

}  // namespace html
