// DOS files on what is no plain file: pipes, folders and a memory image that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_file.h"
#include "platform/io_error.h"
#include "support/test_support.h"

// Opens pipes, folders, devices and an unreadable memory image by name and checks that each case
// gives its DOS-style error code and file name instead of hanging or passing unseen. Most cases
// expect the open or create call itself to throw; the memory image fails only when a line is read.
// The last test checks where a record file lands when its name has a backslash.
TEST(FileFaults, PipesAndFoldersAreNoFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("PIPE.PRG", 0666), 0);
  ::mkdir("FOLDER.PRG", 0755);
  EXPECT_FALSE(FileCanBeOpened("PIPE.PRG"));
  EXPECT_FALSE(FileCanBeOpened("FOLDER.PRG"));
  EXPECT_TRUE(FileCanBeOpened("/dev/null"));  // a device is a file
}

TEST(FileFaults, OnlyARegularFileIsReadAsAProgram) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("PIPE.PRG", 0666), 0);
  for (const char* name : {"PIPE.PRG", "/dev/zero", "/dev/null"}) {
    // The second argument narrows the check to regular files: /dev/null passes without it and is
    // refused with it.
    EXPECT_FALSE(FileCanBeOpened(name, true)) << name;
    TextReader r;
    try {
      // A plain open of a pipe with no writer would wait for one, and /dev/zero never ends, so the
      // refusal has to come before any such wait or read.
      OpenTextReader(r, name);  // returns at once
      FAIL() << name << " was opened to be read";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, 2) << name;
      EXPECT_EQ(e.fileName, name);
    }
    EXPECT_FALSE(TextIsOpen(r));
  }
}

TEST(FileFaults, APipeNobodyReadsFailsAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("OUT.FMT", 0666), 0);
  TextWriter w;
  try {
    // A blocking open for writing would wait here for a reader and hang the test.
    CreateTextWriter(w, "OUT.FMT");
    FAIL() << "a pipe without a reader was opened";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 101);
    EXPECT_EQ(e.fileName, "OUT.FMT");
  }
}

TEST(FileFaults, AnOutputThatIsAFolderOrInAFileIsRefused) {
  TempDir dir;
  ::mkdir("FOLDER", 0755);
  WriteFileBytes("FILE", "x");
  struct Case {
    const char* name;
    int code;
  };
  // Code 5 is for a name that is itself a folder, code 3 for a path whose parent is a file or is
  // missing.
  for (Case c : {Case{"FOLDER", 5}, Case{"FILE/OUT.FMT", 3}, Case{"NONE/OUT.FMT", 3}}) {
    TextWriter w;
    try {
      CreateTextWriter(w, c.name);
      FAIL() << c.name;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, c.code) << c.name;
      EXPECT_EQ(e.fileName, c.name);
      EXPECT_FALSE(e.message.empty());
    }
  }
  EXPECT_EQ(ReadFileBytes("FILE"), "x");
}

// The process's own memory image opens but cannot be read from its start: a read error.
TEST(FileFaults, AReadErrorIsError100) {
  TempDir dir;
  if (::symlink("/proc/self/mem", "MEM.PRG") != 0 || !FileCanBeOpened("MEM.PRG"))
    GTEST_SKIP() << "no /proc/self/mem here";
  TextReader r;
  // Outside the try block, since opening must succeed; the lowest addresses are not mapped, so the
  // first read fails.
  OpenTextReader(r, "MEM.PRG");
  try {
    TextReadLine(r);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 100);
    EXPECT_EQ(e.fileName, "MEM.PRG");
  }
  CloseTextReader(r);
}

TEST(FileFaults, NewRecordFilesGoIntoTheFolderNamedWithBackslashes) {
  TempDir dir;
  ::mkdir("OVER", 0755);
  RecordFile f;
  CreateRecordFile(f, "OVER\\VellProc.Add", 4);
  WriteRecord(f, "abcd");
  CloseRecordFile(f);
  EXPECT_EQ(ReadFileBytes("OVER/VellProc.Add"), "abcd");
  // A backslash is an ordinary character in a POSIX file name, so an untranslated name would make
  // this file in the current folder.
  EXPECT_FALSE(PathExists("OVER\\VellProc.Add"));
  try {
    CreateRecordFile(f, "NONE\\VellProc.Add", 4);
    FAIL() << "a record file was made in a folder that does not exist";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.fileName, "NONE/VellProc.Add");
  }
  EXPECT_FALSE(PathExists("NONE\\VellProc.Add"));
}
