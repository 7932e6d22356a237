// The names the cross reference lists at each listing line, for the words of the listing to
// link to: the references turned around, page by page. They are sorted into a bucket for each
// listing page, in a file that no name leads to, in two passes over the references; a page's
// bucket is read back and sorted by line when the page is written. So the memory they take is
// a page's worth, not the whole listing's. Each thread that makes listing pages sorts the
// references of its own pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace html {

struct Site;

// The names listed at each listing line l of [first, first + start.size() - 1), in the
// report's order: names[start[l - first] .. start[l - first + 1]).
struct LineNames {
  long first = 0;
  std::vector<uint32_t> start;
  std::vector<uint32_t> names;
};

class PageNames {
 public:
  // Sorts the references of the site's names into the buckets of its listing pages
  // [firstPage, endPage), in a file made in `folder`.
  PageNames(const Site& site, const std::string& folder, size_t firstPage, size_t endPage);
  ~PageNames();
  PageNames(const PageNames&) = delete;
  PageNames& operator=(const PageNames&) = delete;

  // The names listed at the lines of listing page `page`, one of those sorted.
  void Read(size_t page, LineNames& out) const;

 private:
  // A reference as its bucket holds it.
  struct Entry {
    uint32_t line;  // from the first line of its page
    uint32_t name;  // index into map.names
  };
  void Write(uint64_t at, const Entry* entries, size_t count);

  const Site& site_;
  std::string folder_;
  size_t firstPage_;
  int fd_ = -1;
  // Where each page's entries begin, in entries, from firstPage_; one more at the end.
  std::vector<uint64_t> bucket_;
};

}  // namespace html
