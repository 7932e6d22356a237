// The batch run: names taken as the prompts take them, the options as the menu keys set them,
// refusals before anything is written, and the output on a file, a printer or a descriptor.
#include "run/batch_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "run/command_line.h"
#include "run/run_state.h"
#include "support/test_support.h"

namespace {

const char kMainProgram[] = "* a small program\r\nx = 1\r\n? x\r\n";

BatchSettings Settings(const std::vector<std::string>& args) {
  CommandLine cl = ParseCommandLine(args);
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  return cl.settings;
}

struct Result {
  int status;
  std::string error;
  std::unique_ptr<RunState> rs;
};

Result RunWith(const std::vector<std::string>& args) {
  Result r{0, {}, NewRunState()};
  testing::internal::CaptureStderr();
  r.status = RunBatch(*r.rs, Settings(args));
  r.error = testing::internal::GetCapturedStderr();
  return r;
}

}  // namespace

TEST(BatchRun, NamesAsThePromptsTakeThem) {
  struct Case {
    std::vector<std::string> args;
    std::string onDisk, inputName, extension, outputName;
  } cases[] = {
      {{"abc"}, "ABC.PRG", "Abc.Prg", ".Prg", "Abc.Fmt"},
      {{"ABC.PRG"}, "ABC.PRG", "ABC.PRG", ".PRG", "ABC.Fmt"},
      {{"abc.prg"}, "abc.prg", "Abc.Prg", ".prg", "Abc.Fmt"},
      {{"a"}, "A", "A", ".PRG", "Fmt.Fmt"},
      {{"abc", "-o", "report"}, "ABC.PRG", "Abc.Prg", ".Prg", "Report.Fmt"},
      {{"abc", "-o", "report.txt"}, "ABC.PRG", "Abc.Prg", ".Prg", "Report.Txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes(c.onDisk, kMainProgram);
    Result r = RunWith(c.args);
    ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.rs->names.inputName.str(), c.inputName);
    EXPECT_EQ(r.rs->names.programExtension.str(), c.extension);
    EXPECT_EQ(r.rs->names.outputName.str(), c.outputName);
    EXPECT_TRUE(PathExists(c.outputName)) << c.outputName;
    EXPECT_EQ(ReadFileBytes(c.onDisk), kMainProgram);
  }
}

TEST(BatchRun, DefaultsGiveCompressedPrintAndSixthInchSpacingFirst) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  Result r = RunWith({"main"});
  ASSERT_EQ(r.status, 0) << r.error;
  std::string bytes = ReadFileBytes("Main.Fmt");
  EXPECT_EQ(bytes.substr(0, 3),
            "\x0f\x1b"
            "2");
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_EQ(r.rs->options.lineWidth, 125);  // 130, then 5 narrower for the reports
  EXPECT_EQ(r.rs->options.pageLength, 60);
  EXPECT_FALSE(r.rs->options.printerSet);
  EXPECT_FALSE(r.rs->options.overflowPathSet);
}

TEST(BatchRun, OptionsReachTheRunAndTheSetUpCodes) {
  struct Case {
    std::vector<std::string> options;
    std::string firstBytes;
    int pageLength, lineWidth;
  } cases[] = {
      {{"--normal-print"},
       "\x1b@\x1b"
       "2",
       60,
       125},
      {{"--page-length=90"},
       "\x0f\x1b"
       "0",
       90,
       125},
      {{"--page-length=N"},
       "\x0f\x1b"
       "0",
       82,
       125},
      {{"--page-length=66", "--bar=box"},
       "\x0f\x1b"
       "2",
       60,
       125},
      {{"--bar=box"},
       "\x0f\x1b"
       "2",
       54,
       125},
      {{"--bar=#"},
       "\x0f\x1b"
       "2",
       60,
       125},
      {{"--width=N"},
       "\x0f\x1b"
       "2",
       60,
       73},
      {{"--width=W"},
       "\x0f\x1b"
       "2",
       60,
       127},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("MAIN.PRG", kMainProgram);
    std::vector<std::string> args = c.options;
    args.push_back("main");
    Result r = RunWith(args);
    ASSERT_EQ(r.status, 0) << c.options[0] << ": " << r.error;
    EXPECT_EQ(ReadFileBytes("Main.Fmt").substr(0, c.firstBytes.size()), c.firstBytes)
        << c.options[0];
    EXPECT_EQ(r.rs->options.pageLength, c.pageLength) << c.options[0];
    EXPECT_EQ(r.rs->options.lineWidth, c.lineWidth) << c.options[0];
  }
}

TEST(BatchRun, SwitchesAndIndexChoiceReachTheRunState) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  Result r = RunWith({"--no-listing", "--underline", "--no-capitalize", "--highlight", "--no-pages",
                      "--no-xref", "--index=alpha", "--no-expand", "--page-length=0", "main"});
  ASSERT_EQ(r.status, 0) << r.error;
  const RunOptions& o = r.rs->options;
  EXPECT_FALSE(o.listingOn);
  EXPECT_TRUE(o.underlineKeywords);
  EXPECT_FALSE(o.capitalizeKeywords);
  EXPECT_TRUE(o.highlightKeywords);
  EXPECT_TRUE(o.suppressPaging);
  EXPECT_FALSE(o.crossReferenceOn);
  EXPECT_TRUE(o.indexAlpha);
  EXPECT_FALSE(o.indexNumeric);
  EXPECT_FALSE(o.indexBoth);
  EXPECT_FALSE(o.expandFiles);
  EXPECT_EQ(o.pageLength, 0);
}

TEST(BatchRun, PrinterNoneWritesNoCodesAtAll) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  ASSERT_EQ(RunWith({"main", "-o", "codes.fmt"}).status, 0);
  Result r = RunWith({"--printer=none", "main", "-o", "none.fmt"});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(r.rs->options.printerSet);
  EXPECT_EQ(r.rs->printer.printerName.str(), "Epson");
  // Without emphasis the set-up codes are the only printer bytes of the output.
  EXPECT_EQ(ReadFileBytes("None.Fmt"), ReadFileBytes("Codes.Fmt").substr(3));
}

TEST(BatchRun, PrinterDefinitionFile) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  WriteFileBytes("MY.DEF",
                 "27,71\r\n27,72\r\n27,45,49\r\n27,45,48\r\n18\r\n27,48\r\n27,50,1\r\nMine\r\n");
  Result r = RunWith({"--printer=MY.DEF", "main"});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(r.rs->options.printerSet);
  EXPECT_EQ(r.rs->printer.printerName.str(), "Mine");
  EXPECT_EQ(ReadFileBytes("Main.Fmt").substr(0, 4), "\x12\x1b\x32\x01");
}

TEST(BatchRun, OverflowFolderForAllThreeFiles) {
  struct Case {
    std::string dir, varName, procName, incName;
  } cases[] = {
      {"spill", "spill\\VellVars.Add", "spill\\VellProc.Add", "spill\\VellInc.Add"},
      {"spill/", "spill/VellVars.Add", "spill/VellProc.Add", "spill/VellInc.Add"},
      {"./spill", "./spill/VellVars.Add", "./spill/VellProc.Add", "./spill/VellInc.Add"},
      {".", "./VellVars.Add", "./VellProc.Add", "./VellInc.Add"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("MAIN.PRG", kMainProgram);
    ASSERT_EQ(::mkdir("spill", 0777), 0);
    Result r = RunWith({"--overflow-dir=" + c.dir, "main"});
    ASSERT_EQ(r.status, 0) << c.dir << ": " << r.error;
    EXPECT_TRUE(r.rs->options.overflowPathSet);
    EXPECT_EQ(r.rs->names.varOverflowName.str(), c.varName);
    EXPECT_EQ(r.rs->names.procOverflowName.str(), c.procName);
    EXPECT_EQ(r.rs->names.incOverflowName.str(), c.incName);
  }
}

TEST(BatchRun, RefusedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"nosuch"}, "quillon: the main program Nosuch.Prg does not exist\n"},
      {{"src/main"},
       "quillon: the main program Src/main.Prg does not exist (run quillon in the program's "
       "folder)\n"},
      {{"main"}, "quillon: the output Main.Fmt already exists (--force replaces it)\n"},
      {{"main", "-o", "main.fmt"},
       "quillon: the output Main.Fmt already exists (--force replaces it)\n"},
      {{"main", "-o", "LPT"}, "quillon: no such printer: LPT (LPT1, LPT2, LPT3 or PRN)\n"},
      {{"--printer=NONE.DEF", "main", "--force"},
       "quillon: the printer definition file NONE.DEF does not exist\n"},
      {{"--overflow-dir=nowhere", "main", "--force"},
       "quillon: no such overflow folder: nowhere\n"},
      {{"--overflow-dir=" + std::string(60, 'd'), "main", "--force"},
       "quillon: the overflow folder's name is too long (at most 51 characters): " +
           std::string(60, 'd') + "\n"},
      {{std::string(65, 'm')},
       "quillon: the main program's name has more than 64 characters: " + std::string(65, 'm') +
           "\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("MAIN.PRG", kMainProgram);
    WriteFileBytes("MAIN.FMT", "keep me");
    Result r = RunWith(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.error, c.message);
    EXPECT_EQ(ReadFileBytes("MAIN.FMT"), "keep me") << c.args[0];
    EXPECT_FALSE(PathExists("Nosuch.Fmt"));
  }
}

TEST(BatchRun, ForceReplacesAnExistingOutput) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  WriteFileBytes("MAIN.FMT", "old");
  Result r = RunWith({"main", "--force"});
  ASSERT_EQ(r.status, 0) << r.error;
  std::string bytes = ReadFileBytes("MAIN.FMT");  // the existing file, found in any case
  EXPECT_EQ(bytes.substr(0, 3),
            "\x0f\x1b"
            "2");
  EXPECT_FALSE(PathExists("Main.Fmt") && !PathExists("MAIN.FMT"));
}

TEST(BatchRun, StandardOutputGetsTheSameBytesAsAFile) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  ASSERT_EQ(RunWith({"main"}).status, 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  auto rs = NewRunState();
  EXPECT_EQ(RunBatch(*rs, Settings({"main", "-o", "-"}), ends[1]), 0);
  ::close(ends[1]);
  std::string bytes;
  char block[4096];
  for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;) bytes.append(block, size_t(n));
  ::close(ends[0]);
  EXPECT_EQ(bytes, ReadFileBytes("Main.Fmt"));
  EXPECT_FALSE(PathExists("-"));
}

TEST(BatchRun, PrinterOutputNeedsNoForce) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  WriteFileBytes("printer.out", "");
  std::string device = dir.path() + "/printer.out";
  ::setenv("QUILLON_LPT2", device.c_str(), 1);
  Result r = RunWith({"main", "-o", "lpt2:"});
  ::unsetenv("QUILLON_LPT2");
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(r.rs->names.outputName.str(), "Lpt2");
  EXPECT_EQ(ReadFileBytes("printer.out").substr(0, 3),
            "\x0f\x1b"
            "2");
}
