/*
 * Checks page names and links on plain strings, with no files needed: names that clash with the
 * site's own pages, climbing out of subfolders, and escaping.
 */
#include "site/site_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(SitePaths, AFilesPageStandsWhereTheFileDoes) {
  EXPECT_EQ(site::PageOfFile("AV09100.PRG"), "AV09100.PRG.html");
  EXPECT_EQ(site::PageOfFile("lib/Tools.prg"), "lib/Tools.prg.html");
  // Never one of the site's own pages.
  EXPECT_EQ(site::PageOfFile("index"), "index.file.html");
  EXPECT_EQ(site::PageOfFile("names-Q"), "names-Q.file.html");
  // Only the top holds the site's own pages, so the same name in a subfolder stays unchanged.
  EXPECT_EQ(site::PageOfFile("lib/index"), "lib/index.html");
}

TEST(SitePaths, LinksClimbOutOfSubfoldersAndEscapeWhatAUrlWouldRead) {
  struct Case {
    // `from` and `to` are unescaped page paths; `href` is the expected link, escaped.
    const char *from, *to, *fragment, *href;
  } cases[] = {
      {"index.html", "MENU.PRG.html", "L4", "MENU.PRG.html#L4"},
      {"MENU.PRG.html", "MENU.PRG.html", "L4", "#L4"},
      {"lib/a/X.PRG.html", "names-A.html", "n-AMOUNT", "../../names-A.html#n-AMOUNT"},
      {"lib/X.PRG.html", "lib/Y.PRG.html", "", "../lib/Y.PRG.html"},
      {"index.html", "my file#1%.prg.html", "", "my%20file%231%25.prg.html"},
      {"index.html", "\xe9t\xe9.prg.html", "", "%E9t%E9.prg.html"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(site::Href(c.from, c.to, c.fragment), c.href) << c.from << " -> " << c.to;
}

}  // namespace
