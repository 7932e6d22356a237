// Pages made in the second thread reach their files whole and in order; a failure of the work
// or of a write is raised where the work is waited for; a queue given up does not wait for ever.
#include "html/page_queue.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/io_error.h"
#include "support/test_support.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Hands over `page` in blocks of the given texts, the last one closing it.
void PutPage(PageQueue& queue, const std::string& page, std::initializer_list<const char*> blocks) {
  HtmlOut bytes;
  size_t i = 0;
  for (const char* text : blocks) {
    bytes += text;
    queue.Put(page, bytes, i == 0, i + 1 == blocks.size());
    EXPECT_TRUE(bytes.empty());
    ++i;
  }
}

}  // namespace

TEST(PageQueue, PagesReachTheirFilesWhole) {
  TempDir dir;
  PageWriter writer;
  PageQueue queue(writer);
  queue.Start([&queue] {
    PutPage(queue, "a.html", {"<p>one", " two", " three</p>\n"});
    PutPage(queue, "b.html", {""});  // a page with no bytes is still made
    PutPage(queue, "c.html", {"x"});
  });
  queue.WriteReady();  // as the listing's lines poll it
  queue.Finish();
  writer.Finish();
  EXPECT_EQ(FileText("a.html"), "<p>one two three</p>\n");
  EXPECT_EQ(FileText("c.html"), "x");
  std::ifstream made("b.html");
  EXPECT_TRUE(made.good());
  EXPECT_EQ(FileText("b.html"), "");
}

TEST(PageQueue, FailuresAreRaisedWhereTheWorkIsWaitedFor) {
  TempDir dir;
  {
    PageWriter writer;
    PageQueue queue(writer);
    queue.Start([&queue] {
      PutPage(queue, "a.html", {"a"});
      RaiseRuntimeError(101, "cannot write the page", "z.html");
    });
    try {
      queue.Finish();
      ADD_FAILURE() << "the work's failure was not raised";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.fileName, "z.html");
    }
    writer.Finish();
    EXPECT_EQ(FileText("a.html"), "a");  // what came before the failure was written
  }
  {
    PageWriter writer;
    HtmlOut bytes;
    bytes += "x";
    writer.Write(::open("a.html", O_RDONLY), "a.html", bytes, true);  // cannot be written
    try {
      writer.Finish();
      ADD_FAILURE() << "the failed write was not raised";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, 101);
      EXPECT_EQ(e.fileName, "a.html");
    }
  }
}

TEST(PageQueue, AQueueGivenUpEndsItsWork) {
  TempDir dir;
  bool ended = false;
  {
    PageWriter writer;
    PageQueue queue(writer);
    queue.Start([&queue, &ended] {
      for (int i = 0; i < 1000; ++i) PutPage(queue, "a.html", {"block"});
      ended = true;
    });
  }  // nothing is passed on: the work waits on a full queue until the queue is given up
  EXPECT_FALSE(ended);
}

TEST(PageQueue, LongBytesAreHandedOnInPiecesInOrder) {
  struct Case {
    const char* before;  // in the block already
    const char* bytes;
    size_t piece;
    std::vector<std::string> handed;
    const char* left;
  };
  const Case cases[] = {
      {"", "abcdefghij", 4, {"abcd", "efgh"}, "ij"},
      {"xy", "abcdef", 4, {"xyab", "cdef"}, ""},     // the block's bytes go first
      {"abcdef", "g", 4, {"abcdef"}, "g"},           // a block already full goes at once
      {"ab", "", 4, {}, "ab"},                       // nothing to add: nothing handed on
      {"", "abc", 1, {"a", "b", "c"}, ""},
      {"", "abc", 8, {}, "abc"},                     // shorter than a piece: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + "|" + c.bytes + " in pieces of " + std::to_string(c.piece));
    HtmlOut block;
    block += c.before;
    std::vector<std::string> handed;
    AppendInPieces(block, c.bytes, c.piece, [&] {
      handed.push_back(block.str());
      block.clear();
    });
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(block.str(), c.left);
  }
}

TEST(PageQueue, APageLongerThanAPieceReachesItsFileWholeAndInOrder) {
  TempDir dir;
  PageWriter writer;
  int fd = ::open("p.html", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  HtmlOut block;
  block += "<html>";
  int handed = 0;
  AppendInPieces(block, "0123456789abcdefghij", 7, [&] {
    EXPECT_LE(block.size(), 7u);
    writer.Write(fd, "p.html", block, false);
    ++handed;
  });
  EXPECT_EQ(handed, 3);  // "<html>0", "1234567", "89abcde"; "fghij" is left
  block += "</html>";
  writer.Write(fd, "p.html", block, true);
  writer.Finish();
  EXPECT_EQ(FileText("p.html"), "<html>0123456789abcdefghij</html>");
}

// The thread that passes blocks on waits for one to move, not for a time: a move it has not
// seen ends the wait at once, one made meanwhile by another thread ends it early, and with
// none it waits the time out and finds the count as it was.
TEST(BlocksMoved, AWaitEndsWhenABlockMoves) {
  using namespace std::chrono;
  BlocksMoved moved;
  const uint64_t seen = moved.Count();
  moved.Notify();
  auto start = steady_clock::now();
  EXPECT_EQ(moved.WaitPast(seen, seconds(30)), seen + 1);
  EXPECT_LT(steady_clock::now() - start, seconds(10));

  std::thread other([&moved] {
    std::this_thread::sleep_for(milliseconds(20));
    moved.Notify();
  });
  start = steady_clock::now();
  EXPECT_EQ(moved.WaitPast(seen + 1, seconds(30)), seen + 2);
  EXPECT_LT(steady_clock::now() - start, seconds(10));
  other.join();

  start = steady_clock::now();
  EXPECT_EQ(moved.WaitPast(seen + 2, milliseconds(30)), seen + 2);
  EXPECT_GE(steady_clock::now() - start, milliseconds(30));
}
