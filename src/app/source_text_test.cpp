// Where the application reading gets text: the disk through the program lookup (any letter
// case, read-only files too), and buffers laid over it.
#include "app/source_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/test_support.h"

TEST(SourceText, TheDiskFindsAnyLetterCaseAndReadsReadOnlyFiles) {
  TempDir dir;
  ::mkdir("app", 0755);
  WriteFileBytes("app/Sub.Prg", "x = 1\r\n");
  ::chmod("app/Sub.Prg", 0444);
  DiskText disk;
  struct Case {
    std::string folder, name, found;
  } cases[] = {
      {"app/", "Sub.Prg", "app/Sub.Prg"},
      {"app", "SUB.PRG", "app/Sub.Prg"},
      {"", "app\\sub.prg", "app/Sub.Prg"},
      {"", "APP\\SUB.PRG", "app/Sub.Prg"},  // folders in any letter case too
      {"app/", "GONE.PRG", ""},
      {"", "gone\\sub.prg", ""},
      {"", "app", ""},  // a folder is no program
  };
  for (const Case& c : cases) EXPECT_EQ(disk.Find(c.folder, c.name), c.found) << c.name;
  std::string bytes;
  ASSERT_TRUE(disk.Read("app/Sub.Prg", bytes));
  EXPECT_EQ(bytes, "x = 1\r\n");
  EXPECT_FALSE(disk.Read("app/GONE.PRG", bytes));
}

TEST(SourceText, ABufferHidesTheFileBelowIt) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", "on disk\r\n");
  DiskText disk;
  OverlayText editor(disk);
  editor.Put("MAIN.PRG", "typed\r\n");
  editor.Put("NEW.PRG", "not saved yet\r\n");
  std::string bytes;
  ASSERT_EQ(editor.Find("", "MAIN.PRG"), "MAIN.PRG");
  ASSERT_TRUE(editor.Read("MAIN.PRG", bytes));
  EXPECT_EQ(bytes, "typed\r\n");
  EXPECT_EQ(editor.Find("", "NEW.PRG"), "NEW.PRG");
  editor.Forget("MAIN.PRG");
  ASSERT_TRUE(editor.Read("MAIN.PRG", bytes));
  EXPECT_EQ(bytes, "on disk\r\n");
}
