// Putting a finished folder of pages in place: the new pages take the output's name, the earlier
// output goes, and nothing noted for removal on a signal is left pointing at the output.
#include "html/html_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/exit_cleanup.h"
#include "support/test_support.h"

namespace {

TEST(HtmlFolder, TheNewPagesTakeThePlaceAndTheEarlierOutputGoes) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier output" : "no earlier output");
    TempDir dir;
    if (earlier) {
      std::filesystem::create_directory("SITE");
      WriteFileBytes("SITE/old.html", "old");
    }
    std::string staging = MakeStagingFolder("SITE");
    WriteFileBytes(staging + "/new.html", "new");
    PublishFolder(staging, "SITE");
    CleanupNow();  // what a signal would do now: the output stays
    EXPECT_EQ(FolderNames("."), std::vector<std::string>{"SITE"});
    EXPECT_EQ(FolderNames("SITE"), std::vector<std::string>{"new.html"});
    EXPECT_EQ(ReadFileBytes("SITE/new.html"), "new");
  }
}

TEST(HtmlFolder, ASignalBeforeThePagesAreInPlaceRemovesOnlyThem) {
  TempDir dir;
  std::filesystem::create_directory("SITE");
  WriteFileBytes("SITE/old.html", "old");
  std::string staging = MakeStagingFolder("SITE");
  WriteFileBytes(staging + "/new.html", "new");
  CleanupNow();
  EXPECT_EQ(FolderNames("."), std::vector<std::string>{"SITE"});
  EXPECT_EQ(ReadFileBytes("SITE/old.html"), "old");
}

}  // namespace
