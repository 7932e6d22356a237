// Putting a finished folder of pages in place: the new pages take the output's name, the earlier
// output goes, and nothing noted for removal on a signal is left pointing at the output.
#include "html/html_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "html/html_site.h"
#include "platform/exit_cleanup.h"
#include "platform/io_error.h"
#include "platform/publish.h"
#include "support/test_support.h"

namespace {

TEST(HtmlFolder, TheNewPagesTakeThePlaceAndTheEarlierOutputGoes) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier output" : "no earlier output");
    TempDir dir;
    if (earlier) {
      std::filesystem::create_directory("SITE");
      WriteFileBytes("SITE/old.html", "old");
      WriteFileBytes(std::string("SITE/") + kHtmlMarkerFile, "Quillon HTML output\n");
    }
    std::string staging = MakeStagingFolder("SITE");
    WriteFileBytes(staging + "/new.html", "new");
    HoldFolderForPublishing(staging, "SITE", earlier);
    PublishHeldOutputs();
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

// The pages of files in subfolders sit in folders of their own, and page threads may still be
// writing when the signal comes: the new folder goes whole all the same.
TEST(HtmlFolder, ASignalRemovesSubfoldersAndPagesStillBeingWritten) {
  TempDir dir;
  std::string staging = MakeStagingFolder("SITE");
  std::filesystem::create_directories(staging + "/lib/deep");
  WriteFileBytes(staging + "/lib/TOOLS.PRG.html", "page");
  WriteFileBytes(staging + "/lib/deep/A.PRG.html", "page");
  std::atomic<bool> started = false, stop = false;
  std::thread writer([&] {
    for (int n = 0; !stop; ++n) {
      std::FILE* page = std::fopen((staging + "/p" + std::to_string(n) + ".html").c_str(), "w");
      if (page == nullptr) return;  // the folder is gone
      std::fclose(page);
      started = true;
    }
  });
  while (!started) std::this_thread::yield();
  CleanupNow();
  stop = true;
  writer.join();
  EXPECT_EQ(FolderNames("."), std::vector<std::string>{});
}

// Between the start of a run and the end the name may be taken, or the earlier output replaced
// by something else: what is there then is kept, and the new pages go.
TEST(HtmlFolder, WhatIsUnderTheNameAtTheEndIsKept) {
  struct Case {
    const char* name;
    bool replacing;  // an earlier output was there at the start
    bool marker;     // the folder there at the end holds the marker of an earlier output
  };
  for (const Case& c :
       {Case{"a folder made meanwhile", false, true},
        Case{"an earlier output replaced by a folder of the user's", true, false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string staging = MakeStagingFolder("SITE");
    WriteFileBytes(staging + "/new.html", "new");
    std::filesystem::create_directory("SITE");
    WriteFileBytes("SITE/notes.txt", "mine");
    if (c.marker) WriteFileBytes(std::string("SITE/") + kHtmlMarkerFile, "Quillon HTML output\n");
    HoldFolderForPublishing(staging, "SITE", c.replacing);
    EXPECT_THROW(PublishHeldOutputs(), RuntimeError);
    EXPECT_EQ(FolderNames("."), std::vector<std::string>{"SITE"});
    EXPECT_EQ(ReadFileBytes("SITE/notes.txt"), "mine");
  }
}

}  // namespace
