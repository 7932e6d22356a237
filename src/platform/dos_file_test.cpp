// DOS text files, CR LF output, record files and names found in any letter case.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> ReadLinesToEnd(TextReader& r) {
  std::vector<std::string> lines;
  while (!TextAtEnd(r)) lines.push_back(TextReadLine(r).str());
  CloseTextReader(r);
  return lines;
}

// The lines of `bytes` read from a file; the same bytes given to the reader directly must
// read alike.
std::vector<std::string> ReadAllLines(const std::string& bytes) {
  WriteFileBytes("IN.TXT", bytes);
  TextReader r;
  OpenTextReader(r, "IN.TXT");
  std::vector<std::string> lines = ReadLinesToEnd(r);
  OpenTextReaderOnBytes(r, bytes, "IN.TXT");
  EXPECT_EQ(ReadLinesToEnd(r), lines) << "read from memory";
  EXPECT_FALSE(TextIsOpen(r));
  return lines;
}

}  // namespace

TEST(TextReader, LineEndsAndCtrlZ) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n\x1a"
       "b\r\n",
       {"a"}},
      {"ab\x1a", {"ab"}},
      {"a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},  // Ctrl-Z inside a line, lines after it in the same block
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAllLines(c.bytes), c.lines) << c.bytes;
}

TEST(TextReader, LongLinesKeepTheirFirst255Bytes) {
  TempDir dir;
  std::string longLine(300, 'x');
  longLine[254] = 'E';
  auto lines = ReadAllLines(longLine + "\r\nnext\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].back(), 'E');
  EXPECT_EQ(lines[1], "next");
}

TEST(TextReader, LinesAcrossBlockBoundaries) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  auto lines = ReadAllLines(bytes);
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[12345], "line 12345");
}

TEST(TextReader, LinesWhereTheFirstBlockEnds) {
  TempDir dir;
  // Lines of "f" with CR LF, `bytes` long in all: a line of 98 and its end take 100 bytes.
  auto filler = [](size_t bytes, std::vector<std::string>& lines) {
    std::string text;
    for (; bytes >= 100; bytes -= 100) lines.push_back(std::string(98, 'f'));
    if (bytes >= 2) lines.push_back(std::string(bytes - 2, 'f'));
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  };
  std::string longLine(300, 'y');
  longLine[254] = 'E';
  struct Case {
    size_t before;  // bytes of the tail that are still in the first block
    std::string tail;
    std::vector<std::string> lines;  // the lines of the tail
  } cases[] = {
      {3, "abcdef\r\nnext\r\n", {"abcdef", "next"}},  // the block ends inside a line
      {4, "abc\r\nnext\r\n", {"abc", "next"}},        // between CR and LF
      {5, "abc\r\nnext\r\n", {"abc", "next"}},        // just after LF
      {4, "abc\rnext\r\n", {"abc", "next"}},          // after a lone CR
      {100, longLine + "\r\nnext\r\n", {longLine.substr(0, 255), "next"}},  // cut in the next block
      {270, longLine + "\r\nnext\r\n", {longLine.substr(0, 255), "next"}},  // cut in the first
      {5, "abc\r\n\x1amore\r\n", {"abc"}},  // Ctrl-Z opens the next block
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines, after;
    std::string bytes = filler(kFileBlockBytes - c.before, lines) + c.tail;
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // A full second block, which overwrites the whole buffer when it is read.
    bytes += filler(kFileBlockBytes, after);
    if (c.tail.find('\x1a') == std::string::npos)
      lines.insert(lines.end(), after.begin(), after.end());
    std::vector<std::string> read = ReadAllLines(bytes);
    EXPECT_EQ(read.size(), lines.size()) << c.before << " " << c.tail.substr(0, 10);
    auto [wrong, expected] = std::mismatch(read.begin(), read.end(), lines.begin(), lines.end());
    if (wrong != read.end() && expected != lines.end()) {
      EXPECT_EQ(*wrong, *expected)
          << c.before << " " << c.tail.substr(0, 10) << ", line " << (wrong - read.begin() + 1);
    }
  }
}

TEST(TextReader, ReadingAtTheEndGivesEmptyLines) {
  TempDir dir;
  WriteFileBytes("IN.TXT", "only");
  TextReader r;
  OpenTextReader(r, "IN.TXT");
  EXPECT_EQ(TextReadLine(r).str(), "only");
  EXPECT_TRUE(TextAtEnd(r));
  EXPECT_EQ(TextReadLine(r).str(), "");
  CloseTextReader(r);
}

TEST(TextReader, MissingFileRaisesError2) {
  TempDir dir;
  TextReader r;
  try {
    OpenTextReader(r, "NOPE.PRG");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.fileName, "NOPE.PRG");
    EXPECT_EQ(RuntimeErrorText(e).rfind("Runtime error 2", 0), 0u);
  }
}

TEST(FileNames, FoundInAnotherLetterCase) {
  TempDir dir;
  WriteFileBytes("Sub.prg", "x");
  EXPECT_EQ(ResolveFileName("SUB.PRG"), "Sub.prg");
  EXPECT_EQ(ResolveFileName("sub.PRG"), "Sub.prg");
  EXPECT_TRUE(FileCanBeOpened("SUB.PRG"));
  EXPECT_FALSE(FileCanBeOpened("SUB"));
  EXPECT_FALSE(FileCanBeOpened(""));
  WriteFileBytes("SUB.PRG", "y");  // an exact match wins
  EXPECT_EQ(ResolveFileName("SUB.PRG"), "SUB.PRG");
  EXPECT_EQ(ResolveFileName("sub.prg"), "SUB.PRG");  // then the first name in byte order
}

TEST(FileNames, AFileMadeAfterALookUpIsFound) {
  TempDir dir;
  EXPECT_EQ(ResolveFileName("sub.prg"), "sub.prg");
  WriteFileBytes("SUB.PRG", "x");
  EXPECT_EQ(ResolveFileName("sub.prg"), "SUB.PRG");
  ::unlink("SUB.PRG");
  EXPECT_EQ(ResolveFileName("sub.prg"), "sub.prg");
}

TEST(FileNames, BackslashesSeparateFolders) {
  TempDir dir;
  ::mkdir("OVER", 0755);
  WriteFileBytes("OVER/VellVars.Add", "x");
  EXPECT_EQ(ResolveFileName("OVER\\VellVars.Add"), "OVER/VellVars.Add");
  EXPECT_EQ(ResolveFileName("over\\vellvars.add"), "over/vellvars.add");  // folders as typed
  EXPECT_TRUE(FileCanBeOpened("OVER\\VELLVARS.ADD"));
}

TEST(FileNames, DirectoriesAndReadOnlyFilesCannotBeOpened) {
  TempDir dir;
  ::mkdir("FOLDER", 0755);
  EXPECT_FALSE(FileCanBeOpened("FOLDER"));
  WriteFileBytes("RO.PRG", "x");
  ::chmod("RO.PRG", 0444);
  EXPECT_FALSE(FileCanBeOpened("RO.PRG"));
}

// A program is only read: read-only is no obstacle; no read bit at all, a folder or a FIFO is.
TEST(FileNames, ReadOnlyFilesCanBeRead) {
  TempDir dir;
  ::mkdir("FOLDER.PRG", 0755);
  ::mkfifo("FIFO.PRG", 0644);
  WriteFileBytes("RO.PRG", "x");
  ::chmod("RO.PRG", 0444);
  WriteFileBytes("NONE.PRG", "x");
  ::chmod("NONE.PRG", 0);
  EXPECT_TRUE(FileCanBeRead("RO.PRG"));
  EXPECT_TRUE(FileCanBeRead("ro.prg"));  // found in another letter case, as every lookup
  EXPECT_FALSE(FileCanBeRead("NONE.PRG"));
  EXPECT_FALSE(FileCanBeRead("FOLDER.PRG"));
  EXPECT_FALSE(FileCanBeRead("FIFO.PRG"));
  EXPECT_FALSE(FileCanBeRead("GONE.PRG"));
  EXPECT_FALSE(FileCanBeRead(""));
}

// A run takes each folder as it was when first read: a file made meanwhile is not there until
// the next run, which reads the folder again.
TEST(FileNames, DuringARunAFolderIsTakenAsFirstRead) {
  TempDir dir;
  WriteFileBytes("A.PRG", "x");
  StartFileLookups();  // the names are asked: each look-up checks the folder
  EXPECT_FALSE(FileCanBeRead("B.PRG"));
  WriteFileBytes("B.PRG", "y");
  EXPECT_TRUE(FileCanBeRead("B.PRG"));
  ::unlink("B.PRG");
  EXPECT_FALSE(FileCanBeRead("B.PRG"));
  std::optional<TrustedFileLookups> trusted;
  trusted.emplace();  // the run reads its files
  EXPECT_EQ(ResolveFileName("a.prg"), "A.PRG");
  WriteFileBytes("B.PRG", "y");
  EXPECT_FALSE(RegularFileIsThere("b.prg"));
  EXPECT_FALSE(FileCanBeRead("B.PRG"));
  EXPECT_TRUE(FileCanBeRead("A.PRG"));
  ::unlink("A.PRG");
  EXPECT_TRUE(FileCanBeRead("A.PRG"));  // found readable in this run
  trusted.reset();
  trusted.emplace();  // the next run
  EXPECT_TRUE(RegularFileIsThere("b.prg"));
  EXPECT_TRUE(FileCanBeRead("B.PRG"));
  EXPECT_FALSE(FileCanBeRead("A.PRG"));
}

// Files found readable and kept for their reading, more of them than descriptors are kept,
// small and larger than a block, read as the same files opened afresh.
TEST(FileNames, FilesKeptForTheirReadingReadAlike) {
  TempDir dir;
  std::vector<std::string> names, texts;
  for (int i = 0; i < 600; ++i) {
    names.push_back("F" + std::to_string(i) + ".PRG");
    std::string text = "* file " + std::to_string(i) + "\r\nx = " + std::to_string(i) + "\r";
    if (i % 200 == 7) text += std::string(70000, 'y') + "\r\nlast\r\n";  // past one block
    if (i % 50 == 3) text += "\x1A after the end";
    texts.push_back(text);
    WriteFileBytes(names.back(), text);
  }
  StartFileLookups();
  const TrustedFileLookups trusted;
  for (const std::string& name : names) ASSERT_TRUE(FileCanBeRead(name, true)) << name;
  for (size_t i = 0; i < names.size(); ++i) {
    TextReader kept;
    OpenTextReader(kept, names[i]);
    std::vector<std::string> lines = ReadLinesToEnd(kept);
    TextReader fresh;
    OpenTextReaderOnBytes(fresh, texts[i], names[i]);
    EXPECT_EQ(lines, ReadLinesToEnd(fresh)) << names[i];
  }
}

TEST(TextWriter, LinesEndWithCrLf) {
  TempDir dir;
  TextWriter w;
  CreateTextWriter(w, "OUT.FMT");
  TextWriteLine(w, "one");
  TextWrite(w, "\x0c ");
  TextWriteChar(w, '\xb3');
  TextWriteLine(w);
  CloseTextWriter(w);
  EXPECT_EQ(ReadFileBytes("OUT.FMT"), "one\r\n\x0c \xb3\r\n");
}

TEST(TextWriter, NumbersAndBlanksAsTheFormattedTexts) {
  TempDir dir;
  TextWriter w;
  CreateTextWriter(w, "OUT.FMT");
  TextWriteInt(w, 7, 2);
  TextWriteInt(w, -12, 2);
  TextWriteCount(w, 123456, 5);
  TextWriteCount(w, 2.5e20, 3);
  TextWriteBlanks(w, -1);
  TextWriteBlanks(w, 3);
  TextWrite(w, "");
  TextWriteLine(w, "|");
  CloseTextWriter(w);
  EXPECT_EQ(ReadFileBytes("OUT.FMT"), " 7-12123456250000000000000000000   |\r\n");
}

// Writes that fill the buffer exactly, cross its end or are longer than it lose no byte.
TEST(TextWriter, WritesAcrossTheBufferEnd) {
  TempDir dir;
  std::string expected;
  TextWriter w;
  CreateTextWriter(w, "OUT.FMT");
  for (size_t n : {kFileBlockBytes - 3, size_t(3), size_t(1), kFileBlockBytes - 2, size_t(5),
                   2 * kFileBlockBytes + 7, kFileBlockBytes}) {
    std::string piece(n, char('a' + expected.size() % 26));
    TextWrite(w, piece);
    TextWriteChar(w, '#');
    TextWriteBlanks(w, 300);
    expected += piece + "#" + std::string(300, ' ');
  }
  CloseTextWriter(w);
  EXPECT_EQ(ReadFileBytes("OUT.FMT"), expected);
}

TEST(TextWriter, FullDiskRaisesError101) {
  if (!PathExists("/dev/full")) GTEST_SKIP();
  TextWriter w;
  CreateTextWriter(w, "/dev/full");
  TextWrite(w, "x");
  try {
    CloseTextWriter(w);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 101);
    EXPECT_EQ(e.fileName, "/dev/full");
  }
}

TEST(TextWriter, OnAnOpenDescriptorWhichStaysOpen) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  TextWriter w;
  OpenTextWriterOnDescriptor(w, ends[1], "standard output");
  EXPECT_EQ(w.name, "standard output");
  TextWriteLine(w, "out");
  CloseTextWriter(w);
  EXPECT_EQ(::write(ends[1], "!", 1), 1);  // still open
  ::close(ends[1]);
  char bytes[16] = {};
  EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), 6);
  EXPECT_STREQ(bytes, "out\r\n!");
  ::close(ends[0]);
}

TEST(TextWriter, OnADescriptorReportsWriteFailuresByItsName) {
  if (!PathExists("/dev/full")) GTEST_SKIP();
  int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  TextWriter w;
  OpenTextWriterOnDescriptor(w, fd, "standard output");
  TextWrite(w, "x");
  try {
    CloseTextWriter(w);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 101);
    EXPECT_EQ(e.fileName, "standard output");
  }
  ::close(fd);
}

TEST(RecordFile, CreatedInAFolderNamedWithABackslash) {
  TempDir dir;
  ASSERT_EQ(::mkdir("spill", 0777), 0);
  RecordFile f;
  CreateRecordFile(f, "spill\\REC.ADD", 4);
  WriteRecord(f, "aaaa");
  CloseRecordFile(f);
  EXPECT_EQ(ReadFileBytes("spill/REC.ADD"), "aaaa");
  OpenRecordFile(f, "spill\\REC.ADD", 4);
  EXPECT_EQ(RecordCount(f), 1);
  CloseRecordFile(f);
}

TEST(RecordFile, RecordsAreReadAndWrittenByNumber) {
  TempDir dir;
  RecordFile f;
  CreateRecordFile(f, "REC.ADD", 4);
  WriteRecord(f, "aaaa");
  WriteRecord(f, "bbbb");
  SeekRecord(f, 0);
  WriteRecord(f, "cccc");
  EXPECT_EQ(RecordCount(f), 2);
  char buffer[4];
  SeekRecord(f, 1);
  ReadRecord(f, buffer);
  EXPECT_EQ(std::string(buffer, 4), "bbbb");
  CloseRecordFile(f);
  EXPECT_EQ(ReadFileBytes("REC.ADD"), "ccccbbbb");
  OpenRecordFile(f, "rec.add", 4);
  EXPECT_EQ(RecordCount(f), 2);
  CloseRecordFile(f);
}

// The records pass through blocks in memory; the file must hold what one write per record would
// have left there, also when far more records are used than the blocks hold at once, records
// are changed again long after, and a record past the end leaves a gap of zero bytes.
TEST(RecordFile, BlocksLeaveTheBytesOfOneWritePerRecord) {
  TempDir dir;
  constexpr size_t kSize = 137;      // no block size is a multiple of it
  constexpr long kRecords = 150000;  // about 20 MB, more than the blocks of a file hold
  auto recordFor = [](long n, char tag) {
    std::string r(kSize, '\0');
    std::snprintf(r.data(), kSize, "%c%ld", tag, n);  // the rest stays zero
    return r;
  };
  std::string expected;
  auto put = [&](long n, const std::string& r) {
    if (expected.size() < size_t(n + 1) * kSize) expected.resize(size_t(n + 1) * kSize, '\0');
    expected.replace(size_t(n) * kSize, kSize, r);
  };
  RecordFile f;
  CreatePrivateRecordFile(f, "REC.ADD", kSize);
  std::string back(kSize, '\0');
  for (long n = 0; n < kRecords; ++n) {
    SeekRecord(f, n);
    WriteRecord(f, recordFor(n, 'a').data());
    put(n, recordFor(n, 'a'));
    if (n % 7 == 3) {  // an early record read and changed, as a link to a later one is
      long old = n / 3;
      SeekRecord(f, old);
      ReadRecord(f, back.data());
      ASSERT_EQ(back, expected.substr(size_t(old) * kSize, kSize)) << old;
      SeekRecord(f, old);
      WriteRecord(f, recordFor(n, 'b').data());
      put(old, recordFor(n, 'b'));
    }
  }
  SeekRecord(f, kRecords + 5);  // five records never written
  WriteRecord(f, recordFor(1, 'z').data());
  put(kRecords + 5, recordFor(1, 'z'));
  EXPECT_EQ(RecordCount(f), kRecords + 6);
  for (long n : {0L, 1L, 12345L, kRecords - 1, kRecords + 2, kRecords + 5}) {
    SeekRecord(f, n);
    ReadRecord(f, back.data());
    EXPECT_EQ(back, expected.substr(size_t(n) * kSize, kSize)) << n;
  }
  try {
    ReadRecord(f, back.data());
    FAIL() << "a record past the end was read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 100);
  }
  EXPECT_TRUE(RecordFileBytes(f) == expected);
  CloseRecordFile(f);
}

// Every view may be looked at kTextViewSlack bytes past its end (the sanitizer build catches
// a read outside the buffers): lines inside the block, a CR as the block's last byte, Ctrl-Z,
// the end of the data without a line end, and the empty lines read at the end.
TEST(TextReader, ViewsCanBeReadPastTheirEnd) {
  TempDir dir;
  // A line cut at 255 bytes that goes on to the block's end: "bc\r" ends it, the CR as the
  // first block's last byte.
  std::string first(kFileBlockBytes - 3, 'a');
  first[10] = '\n';
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {first + "bc\rd\r\nlast", {std::string(10, 'a'), std::string(255, 'a'), "d", "last", ""}},
      {"x\r\ny\x1a", {"x", "y", "", ""}},
      {"z", {"z", "", ""}},
  };
  for (const Case& c : cases) {
    for (bool inMemory : {false, true}) {
      TextReader r;
      if (inMemory) {
        OpenTextReaderOnBytes(r, c.bytes, "IN.TXT");
      } else {
        WriteFileBytes("IN.TXT", c.bytes);
        OpenTextReader(r, "IN.TXT");
      }
      volatile unsigned sink = 0;
      for (const std::string& expected : c.lines) {
        std::string_view line = TextReadLineView(r);
        EXPECT_EQ(line, expected) << (inMemory ? "in memory" : "from a file");
        for (size_t i = 0; i < line.size() + kTextViewSlack; ++i) sink = sink + uint8_t(line[i]);
      }
      CloseTextReader(r);
    }
  }
}
