// Publishing a run's outputs: all of them or none, never over a name taken meanwhile.
#include "platform/publish.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io_error.h"
#include "support/test_support.h"

namespace {

PendingOutput Aside(const std::string& target, const std::string& bytes, PublishWay way) {
  PendingOutput o;
  o.aside = target + ".new";
  o.target = target;
  o.shown = target;
  o.way = way;
  WriteFileBytes(o.aside, bytes);
  return o;
}

TEST(Publish, NewAndReplacedOutputsAreInPlaceAndNothingElseIsLeft) {
  TempDir dir;
  WriteFileBytes("OLD.FMT", "old");
  HoldForPublishing(Aside("NEW.FMT", "first", PublishWay::keepNewcomer));
  HoldForPublishing(Aside("OLD.FMT", "second", PublishWay::replace));
  PublishHeldOutputs();
  EXPECT_EQ(FolderNames("."), (std::vector<std::string>{"NEW.FMT", "OLD.FMT"}));
  EXPECT_EQ(ReadFileBytes("NEW.FMT"), "first");
  EXPECT_EQ(ReadFileBytes("OLD.FMT"), "second");
  EXPECT_FALSE(HoldsOutputs());
}

// The second output's name was taken while the run went on: the first, already in place, is
// put back, so the run changes nothing.
TEST(Publish, ANameTakenMeanwhileLeavesEveryOutputAsItWas) {
  for (bool firstReplaces : {false, true}) {
    SCOPED_TRACE(firstReplaces ? "the first replaces an old output" : "the first is new");
    TempDir dir;
    if (firstReplaces) WriteFileBytes("A.FMT", "old");
    HoldForPublishing(
        Aside("A.FMT", "new", firstReplaces ? PublishWay::replace : PublishWay::keepNewcomer));
    HoldForPublishing(Aside("tags", "new tags", PublishWay::keepNewcomer));
    WriteFileBytes("tags", "mine");
    EXPECT_THROW(PublishHeldOutputs(), RuntimeError);
    EXPECT_EQ(ReadFileBytes("tags"), "mine");
    if (firstReplaces)
      EXPECT_EQ(ReadFileBytes("A.FMT"), "old");
    else
      EXPECT_FALSE(PathExists("A.FMT"));
    EXPECT_EQ(FolderNames(".").size(), firstReplaces ? 2u : 1u);  // no new output left aside
  }
}

// The copy over an old output whose folder took no new file: the bytes, and the old file's own
// permissions and identity.
TEST(Publish, ACopyOverTheOldOutputKeepsItsFile) {
  TempDir dir;
  WriteFileBytes("OUT.FMT", "an old output longer than the new one");
  ::chmod("OUT.FMT", 0664);
  struct stat before {};
  ::stat("OUT.FMT", &before);
  PendingOutput o;
  o.fd = ::open(".", O_TMPFILE | O_RDWR, 0600);
  ASSERT_GE(o.fd, 0);
  ASSERT_EQ(::write(o.fd, "new", 3), 3);
  o.target = o.shown = "OUT.FMT";
  o.way = PublishWay::copyOver;
  o.device = before.st_dev;
  o.inode = before.st_ino;
  HoldForPublishing(std::move(o));
  PublishHeldOutputs();
  struct stat after {};
  ::stat("OUT.FMT", &after);
  EXPECT_EQ(ReadFileBytes("OUT.FMT"), "new");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
}

TEST(Publish, DroppedOutputsLeaveNothing) {
  TempDir dir;
  HoldForPublishing(Aside("A.FMT", "new", PublishWay::keepNewcomer));
  DropHeldOutputs();
  EXPECT_TRUE(FolderNames(".").empty());
  EXPECT_FALSE(HoldsOutputs());
}

}  // namespace
