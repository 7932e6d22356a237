// Pages made in the second thread reach their files whole and in order; a failure of the work
// or of a write is raised where the work is waited for; a queue given up does not wait for ever.
#include "html/page_queue.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
