// Runs that a disk fails: the input gone after it was accepted, a full disk after a spill, a
// called file that cannot be read. The error names the file; what was written is kept, the
// overflow files go, and the inputs stay as they were.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "common/run_services.h"
#include "platform/io_error.h"
#include "run/run_sequence.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

// 250 procedures fill the procedure table, which then spills to its overflow file.
std::string SpillingProgram(const std::string& tail = "") {
  std::string text;
  for (int i = 1; i <= 250; ++i) text += "PROCEDURE P" + std::to_string(i) + "\r\n";
  return text + tail;
}

// Runs MAIN.PRG into `output`; returns the error raised (code 0 when none).
RuntimeError RunMain(RunState& rs, const std::string& output) {
  try {
    StartRun(rs);
    rs.names.inputName = "MAIN.PRG";
    rs.names.outputName = output;
    OpenRunFiles(rs);
    ProcessMainProgram(rs);
  } catch (const RuntimeError& e) {
    EndRunAfterError(rs);
    return e;
  }
  return RuntimeError{0, "", ""};
}

// A file of the folder bound to the memory image of this process, which opens but cannot be read,
// in a mount namespace of the process's own: a link to it would lead outside the application,
// and such a file is never read. False when this machine cannot make one.
bool BindUnreadableFile(const char* name) {
  WriteFileBytes(name, "");
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("/proc/self/mem", name, nullptr, MS_BIND, nullptr) == 0;
}

// Runs `test` in a child process of its own (its mounts go with it); skipped where the child
// cannot bind the unreadable file.
template <typename Test>
void WithUnreadableFile(const char* name, Test test) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!BindUnreadableFile(name)) ::_exit(77);
    test();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the failures of the child above";
}

// A run whose called file MEM.PRG opens but cannot be read.
void UnreadableCalledFileRun() {
  auto rs = NewRunState();
  const std::string program = SpillingProgram("DO MEM\r\n");
  WriteFileBytes("MAIN.PRG", program);
  WriteFileBytes("MAIN.FMT", "the old output");
  RuntimeError e = RunMain(*rs, "MAIN.FMT");
  EXPECT_EQ(e.code, 100);
  EXPECT_EQ(e.fileName, "MEM.PRG");
  EXPECT_EQ(rs->names.includeName, "MEM.PRG");  // the main program was listed
  // The partial output is not put in the old one's place, and nothing else is left.
  EXPECT_EQ(ReadFileBytes("MAIN.FMT"), "the old output");
  EXPECT_EQ(FolderNames("."), (std::vector<std::string>{"MAIN.FMT", "MAIN.PRG", "MEM.PRG"}));
  EXPECT_EQ(ReadFileBytes("MAIN.PRG"), program);
}

}  // namespace

TEST(RunFaults, AnInputGoneAfterItWasAcceptedIsError2AndMakesNoOutput) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", "x = 1\r\n");
  auto rs = NewRunState();
  StartRun(*rs);
  rs->names.inputName = "MAIN.PRG";
  rs->names.outputName = "MAIN.FMT";
  ASSERT_TRUE(FileExists(*rs, rs->names.inputName));
  ::unlink("MAIN.PRG");
  try {
    OpenRunFiles(*rs);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.fileName, "MAIN.PRG");
    EXPECT_FALSE(e.message.empty());
  }
  EXPECT_FALSE(PathExists("MAIN.FMT"));
}

TEST(RunFaults, AFullDiskAfterASpillLeavesNoOverflowFile) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  const std::string program = SpillingProgram();
  WriteFileBytes("MAIN.PRG", program);
  auto rs = NewRunState();
  RuntimeError e = RunMain(*rs, "/dev/full");
  EXPECT_EQ(e.code, 101);
  EXPECT_EQ(e.fileName, "/dev/full");
  EXPECT_GT(rs->counters.procSpillCount, 0);  // the overflow file was written
  EXPECT_FALSE(PathExists("VellProc.Add"));
  EXPECT_EQ(ReadFileBytes("MAIN.PRG"), program);
}

TEST(RunFaults, AnUnreadableCalledFileIsError100AndTheOldOutputStays) {
  TempDir dir;
  WithUnreadableFile("MEM.PRG", [] { UnreadableCalledFileRun(); });
}

TEST(RunFaults, ALinkToAnUnreadableFileOutsideIsNotRead) {
  TempDir dir;
  if (::symlink("/proc/self/mem", "MEM.PRG") != 0) GTEST_SKIP() << "no /proc/self/mem here";
  WriteFileBytes("MAIN.PRG", "DO MEM\r\n");
  auto rs = NewRunState();
  RuntimeError e = RunMain(*rs, "MAIN.FMT");
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(rs->counters.includeCount, 0);
}

TEST(RunFaults, OverflowFilesOfAnEarlierRunInTheOverflowFolderAreNotReadBack) {
  TempDir dir;
  ::mkdir("OVER", 0755);
  // A damaged leftover: lengths beyond their fields, names of no procedure of this run.
  WriteFileBytes("OVER/VellProc.Add", std::string(61 * 3, '\xff'));
  WriteFileBytes("OVER/VellInc.Add", std::string(61, '\x7f'));
  WriteFileBytes("MAIN.PRG", SpillingProgram("DO SUB\r\n"));
  WriteFileBytes("SUB.PRG", "x = 1\r\n");
  auto rs = NewRunState();
  StartRun(*rs);
  rs->names.inputName = "MAIN.PRG";
  rs->names.outputName = "MAIN.FMT";
  rs->names.procOverflowName = "OVER\\VellProc.Add";
  rs->names.incOverflowName = "OVER\\VellInc.Add";
  OpenRunFiles(*rs);
  ProcessMainProgram(*rs);
  std::string output = ReadFileBytes("MAIN.FMT");
  EXPECT_NE(output.find("*** Beginning of Include File:  SUB.PRG ***"), std::string::npos);
  EXPECT_EQ(output.find('\x7f'), std::string::npos);
  EXPECT_GT(rs->counters.procSpillCount, 0);
  EXPECT_EQ(output.find('\xff'), std::string::npos);  // no record of the earlier run
  EXPECT_NE(output.find("P250"), std::string::npos);
  EXPECT_EQ(ReadFileBytes("OVER/VellProc.Add"), std::string(61 * 3, '\xff'));  // left alone
  EXPECT_EQ(ReadFileBytes("OVER/VellInc.Add"), std::string(61, '\x7f'));
}
