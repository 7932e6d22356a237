// Named files found inside the application, and every way out refused.
#include "platform/program_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

TEST(ProgramNames, OnlyFilesInsideTheApplicationAreRead) {
  TempDir dir;
  std::filesystem::create_directories("app/inc");
  std::filesystem::create_directories("lib");
  WriteFileBytes("app/MAIN.PRG", "");
  WriteFileBytes("app/inc/DEFS.CH", "");
  // Stored in mixed case, so the hits for MIXED.CH and mixed.ch show that the returned path
  // carries the spelling on disk, not the one asked for.
  WriteFileBytes("app/inc/Mixed.ch", "");
  // Must exist: with a dangling target, stat would fail for OUT.CH and up/secret, and they would
  // come back as missing instead of outside.
  WriteFileBytes("secret", "");
  WriteFileBytes("lib/COMMON.CH", "");
  ::symlink("../secret", "app/OUT.CH");
  ::symlink("inc/DEFS.CH", "app/IN.CH");
  ::symlink("..", "app/up");
  struct Case {
    const char* name;
    NamedFilePlace place;
    const char* path;  // inside: the file found
  };
  // The text check counts depth: inc/../../secret goes 1, 0, -1 and is refused before any folder
  // is searched, while inc/../inc/DEFS.CH goes 1, 0, 1, 2 and keeps its ".." in the returned path.
  const Case cases[] = {
      {"inc/DEFS.CH", NamedFilePlace::inside, "app/inc/DEFS.CH"},
      {"inc\\DEFS.CH", NamedFilePlace::inside, "app/inc/DEFS.CH"},
      {"inc/MIXED.CH", NamedFilePlace::inside, "app/inc/Mixed.ch"},   // letter case as DOS
      {"INC\\mixed.ch", NamedFilePlace::inside, "app/inc/Mixed.ch"},  // the folder's too
      {"Inc/None.ch", NamedFilePlace::missing, ""},
      {"inc/../inc/DEFS.CH", NamedFilePlace::inside, "app/inc/../inc/DEFS.CH"},
      {"IN.CH", NamedFilePlace::inside, "app/IN.CH"},          // a link that stays inside
      {"COMMON.CH", NamedFilePlace::inside, "lib/COMMON.CH"},  // from the include folder
      {"NONE.CH", NamedFilePlace::missing, ""},
      {"", NamedFilePlace::missing, ""},
      {"/etc/passwd", NamedFilePlace::outside, ""},
      {"\\etc\\passwd", NamedFilePlace::outside, ""},
      {"C:\\DOS\\X.CH", NamedFilePlace::outside, ""},
      {"../secret", NamedFilePlace::outside, ""},
      {"inc/../../secret", NamedFilePlace::outside, ""},
      {"../app/MAIN.PRG", NamedFilePlace::outside, ""},  // back inside, but by the text it left
      {"OUT.CH", NamedFilePlace::outside, ""},           // a link out
      {"up/secret", NamedFilePlace::outside, ""},        // through a folder link out
      {"../lib/COMMON.CH", NamedFilePlace::outside, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The root is joined to the name as it stands, so it needs its final slash; an include folder
    // gets one added.
    NamedFile found = FindNamedFile(c.name, "app/", {"lib"});
    EXPECT_EQ(found.place, c.place);
    EXPECT_EQ(found.path, c.path);
    // A missing file must leave the reason empty too.
    EXPECT_EQ(found.why.empty(), c.place != NamedFilePlace::outside);
  }
}

TEST(ProgramNames, TheCurrentFolderIsTheTreeWhenTheRootIsEmpty) {
  TempDir dir;
  WriteFileBytes("A.PRG", "");
  // Needed on disk, because stat walks through sub before going back up.
  std::filesystem::create_directories("sub");
  EXPECT_EQ(FindNamedFile("A.PRG", "").place, NamedFilePlace::inside);
  // The slash sends this name past the folder-listing shortcut to the real-path comparison, where
  // an empty root is resolved as ".".
  EXPECT_EQ(FindNamedFile("sub/../A.PRG", "").place, NamedFilePlace::inside);
  EXPECT_EQ(FindNamedFile("../A.PRG", "").place, NamedFilePlace::outside);
}

}  // namespace
