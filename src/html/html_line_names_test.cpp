// The names listed at each listing line, turned around from the references a page at a time:
// for every line of every page, the names with a reference there in the report's order, a
// reference made outside every block at its line too, and none past the last line listed.
#include "html/html_line_names.h"

#include <gtest/gtest.h>

#include <vector>

#include "html/html_site_plan.h"
#include "state/run_state.h"
#include "support/test_support.h"

TEST(PageNames, EachLineGetsItsNamesInTheReportsOrder) {
  TempDir dir;
  auto rs = NewRunState();
  RunMap& map = rs->map;
  MapFile file;
  file.name = "MAIN.PRG";
  file.firstLine = 1;
  file.lastLine = 7000;
  map.files.push_back(file);
  MapLineRun run;
  run.listingLine = run.sourceLine = 1;
  map.lines.push_back(run);
  map.lastListed = 7000;  // pages of lines 1-3000, 3001-6000 and 6001-7000
  // Enough names that they are sorted in several parts; each with three references, the
  // last past the listing for some.
  constexpr int kNames = 4500;
  for (int i = 0; i < kNames; ++i) {
    MapName name;
    name.name = "N" + std::to_string(i);
    name.firstRef = map.refs.size();
    name.refCount = 3;
    map.names.push_back(name);
    map.refs.push_back(MapRef(i % 97 + 1));
    map.refs.push_back(MapRef(-(i * 7 % 6500 + 1)));  // outside every block: "*"
    map.refs.push_back(MapRef(5000 + i));
  }
  html::Site site(*rs, ".", Cp437Charset());
  site.pages = html::PlanListingPages(map, true);
  site.pageBlocks = html::PlanPageBlocks(site.pages);
  ASSERT_EQ(site.pages.size(), 3u);
  // What each line should get, from the references one by one.
  std::vector<std::vector<uint32_t>> expected(7001);
  for (int i = 0; i < kNames; ++i)
    for (long line : {long(i % 97 + 1), long(i * 7 % 6500 + 1), long(5000 + i)})
      if (line <= 7000) expected[size_t(line)].push_back(uint32_t(i));
  // Sorted for all pages at once, and for the last two alone.
  const html::PageNames names(site, ".", 0, 3);
  const html::PageNames lastTwo(site, ".", 1, 3);
  html::LineNames got;
  for (size_t p = 0; p < site.pages.size(); ++p) {
    SCOPED_TRACE(p);
    names.Read(p, got);
    if (p > 0) {
      html::LineNames alone;
      lastTwo.Read(p, alone);
      EXPECT_EQ(alone.start, got.start);
      EXPECT_EQ(alone.names, got.names);
    }
    const long first = site.pages[p].firstLine;
    const long end = p + 1 < site.pages.size() ? site.pages[p + 1].firstLine : 7001;
    EXPECT_EQ(got.first, first);
    ASSERT_EQ(got.start.size(), size_t(end - first + 1));
    for (long line = first; line < end; ++line) {
      std::vector<uint32_t> at(got.names.begin() + got.start[size_t(line - first)],
                               got.names.begin() + got.start[size_t(line - first) + 1]);
      ASSERT_EQ(at, expected[size_t(line)]) << line;
    }
  }
}
