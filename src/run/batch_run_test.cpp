// The batch run: names taken as the prompts take them, the options as the menu keys set them,
// refusals before anything is written, and the output on a file, a printer or a descriptor.
#include "run/batch_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "run/command_line.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

// These tests run RunBatch end to end: the arguments go through ParseCommandLine, the run works in
// a fresh temporary folder, and each test then checks the exit status, the text on standard error,
// the files left behind and the RunState. Settings and RunWith hold the shared steps, and the
// tests that start from a table of cases loop over it. Paths are relative, so the order is folder
// first, then the input files, then the run. An existing output is refused without --force, which
// is why a test that runs twice in one folder uses a second output name, --force, or removes the
// file in between.
const char kMainProgram[] = "* a small program\r\nx = 1\r\n? x\r\n";

// Going through the real parser lets a test give its arguments as a shell would. The check is an
// EXPECT because GoogleTest's ASSERT macros work only in functions that return void, so after a
// parse error the settings are still returned and the run goes on.
BatchSettings Settings(const std::vector<std::string>& args) {
  CommandLine cl = ParseCommandLine(args);
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  return cl.settings;
}

// The RunState is owned here so that it outlives the run and a test can still look at its names,
// options and page.
struct Result {
  int status;
  std::string error;
  std::unique_ptr<RunState> rs;
};

// Each call starts from a new RunState, so nothing carries over from one run to the next except
// files on disk. GoogleTest allows one capture of standard error at a time, so the captured text
// has to be fetched before another run begins.
Result RunWith(const std::vector<std::string>& args) {
  Result r{0, {}, NewRunState()};
  testing::internal::CaptureStderr();
  r.status = RunBatch(*r.rs, Settings(args));
  r.error = testing::internal::GetCapturedStderr();
  return r;
}

}  // namespace

// The cases pair what is typed with what is on disk. A typed "abc" finds ABC.PRG but is kept as
// Abc.Prg, while a name typed in capitals stays in capitals; "a" finds a file that has no
// extension at all. Without -o the output is the main's name with Fmt, and a name given with -o is
// used letter for letter.
TEST(BatchRun, NamesAsThePromptsTakeThem) {
  struct Case {
    std::vector<std::string> args;
    std::string onDisk, inputName, extension, outputName;
  } cases[] = {
      {{"abc"}, "ABC.PRG", "Abc.Prg", ".Prg", "Abc.Fmt"},
      {{"ABC.PRG"}, "ABC.PRG", "ABC.PRG", ".PRG", "ABC.Fmt"},
      {{"abc.prg"}, "abc.prg", "Abc.Prg", ".prg", "Abc.Fmt"},
      {{"a"}, "A", "A", ".PRG", "A.Fmt"},
      {{"customers"}, "customers.prg", "Customers.Prg", ".Prg", "Customers.Fmt"},
      {{"abc", "-o", "report"}, "ABC.PRG", "Abc.Prg", ".Prg", "report"},
      {{"abc", "-o", "report.txt"}, "ABC.PRG", "Abc.Prg", ".Prg", "report.txt"},
      {{"abc", "-oout/x.lst"}, "ABC.PRG", "Abc.Prg", ".Prg", "out/x.lst"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes(c.onDisk, kMainProgram);
    // Needed by the "-oout/x.lst" case alone, whose output goes into a subfolder.
    ASSERT_EQ(::mkdir("out", 0777), 0);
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
  // The literal is split because a hex escape takes in every hex digit that follows: "\x1b2" would
  // be read as one escape, not as the byte 1b and the character 2.
  EXPECT_EQ(bytes.substr(0, 3),
            "\x0f\x1b"
            "2");
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_EQ(r.rs->options.lineWidth, 130);
  EXPECT_EQ(r.rs->page.width, 125);  // the reports are 5 narrower than the listing
  EXPECT_EQ(r.rs->options.pageLength, 60);
  EXPECT_FALSE(r.rs->options.printerSet);
  EXPECT_FALSE(r.rs->options.overflowPathSet);
}

// The box bar takes six lines from the page: 66 becomes 60 and the default 60 becomes 54, while a
// bar of "#" takes none. The lengths 90 and 82 end the set-up codes with 0 in place of 2. The
// report width is the line width less 5, so N (78) gives 73 and W (132) gives 127.
TEST(BatchRun, OptionsReachTheRunAndTheSetUpCodes) {
  struct Case {
    std::vector<std::string> options;
    std::string firstBytes;
    int pageLength, reportWidth;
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
    EXPECT_EQ(r.rs->page.width, c.reportWidth) << c.options[0];
  }
}

TEST(BatchRun, SwitchesAndIndexChoiceReachTheRunState) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  // Both --no-pages and --page-length=0 set suppressPaging, so the page length has a check of its
  // own at the end.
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
  // The two runs share a folder, so each gets its own output name; the second would otherwise be
  // refused because the first one's file exists.
  ASSERT_EQ(RunWith({"main", "-o", "codes.fmt"}).status, 0);
  Result r = RunWith({"--printer=none", "main", "-o", "none.fmt"});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(r.rs->options.printerSet);
  // With "none" the printer keeps its default name; only the codes are left out.
  EXPECT_EQ(r.rs->printer.printerName.str(), "Epson");
  // Without emphasis the set-up codes are the only printer bytes of the output.
  EXPECT_EQ(ReadFileBytes("none.fmt"), ReadFileBytes("codes.fmt").substr(3));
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
  // The output opens with the definition's fifth line, 18 (hex 12), followed by its seventh,
  // 27,50,1 (hex 1b 32 01). The sixth line, 27,48, does not appear in these bytes.
  EXPECT_EQ(ReadFileBytes("Main.Fmt").substr(0, 4), "\x12\x1b\x32\x01");
}

// The separator depends on how the folder was written. A bare "spill" is joined with a backslash,
// "./spill" and "." with a slash, and "spill/" already ends in one and gets no second.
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

// MAIN.FMT exists in every case, so a case about a printer file or an overflow folder passes
// --force to get past the refusal of the output and reach its own. On the length limit: 51
// characters, a separator and the 12 of VellVars.Add make 64.
TEST(BatchRun, RefusedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"nosuch"}, "quillon: Nosuch.Prg: no such main program\n"},
      {{"src/main"}, "quillon: src/: no such folder\n"},
      {{"main"}, "quillon: Main.Fmt: the output already exists (--force replaces it)\n"},
      {{"main", "-o", "MAIN.FMT"},
       "quillon: MAIN.FMT: the output already exists (--force replaces it)\n"},
      {{"main", "-o", "LPT"}, "quillon: LPT: no such printer (LPT1, LPT2, LPT3 or PRN)\n"},
      {{"--printer=NONE.DEF", "main", "--force"},
       "quillon: NONE.DEF: no such printer definition file\n"},
      {{"--overflow-dir=nowhere", "main", "--force"},
       "quillon: nowhere: no such overflow folder\n"},
      {{"--overflow-dir=" + std::string(60, 'd'), "main", "--force"},
       "quillon: " + std::string(60, 'd') +
           ": the overflow folder's name is too long (at most 51 characters)\n"},
      {{std::string(65, 'm')},
       "quillon: " + std::string(65, 'm') +
           ": the main program's name has more than 64 characters\n"},
      {{"--format=html", "main", "-o", "MAIN.FMT"},
       "quillon: MAIN.FMT: the output exists and is not a folder of HTML pages\n"},
      {{"--format=html", "main", "-o", "."},
       "quillon: .: the output already exists (--force replaces it)\n"},
      {{"--tags=MAIN.FMT", "main", "-o", "-"},
       "quillon: MAIN.FMT: exists and is no tags file (--force replaces it)\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("MAIN.PRG", kMainProgram);
    WriteFileBytes("MAIN.FMT", "keep me");
    Result r = RunWith(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    // The whole text is compared, so a second line on standard error would fail the test as well.
    EXPECT_EQ(r.error, c.message);
    // This matters most for the cases with --force: even when replacing is allowed, a refusal has
    // to come before the old output is touched.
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
  // This fails only when Main.Fmt exists and MAIN.FMT does not. On a file system that ignores
  // letter case both names find the same file, so the absence of Main.Fmt cannot be tested alone.
  EXPECT_FALSE(PathExists("Main.Fmt") && !PathExists("MAIN.FMT"));
}

TEST(BatchRun, StandardOutputGetsTheSameBytesAsAFile) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  ASSERT_EQ(RunWith({"main"}).status, 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  auto rs = NewRunState();
  // RunBatch is called directly because RunWith leaves the descriptor at its default. Nothing
  // reads the pipe until the run returns, so the whole output has to fit in the pipe's buffer or
  // the write would block; the small program keeps it short.
  EXPECT_EQ(RunBatch(*rs, Settings({"main", "-o", "-"}), ends[1]), 0);
  ::close(ends[1]);
  std::string bytes;
  char block[4096];
  // The loop ends when read returns 0, which happens only once the write end is closed; that is
  // why it is closed first.
  for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;) bytes.append(block, size_t(n));
  ::close(ends[0]);
  EXPECT_EQ(bytes, ReadFileBytes("Main.Fmt"));
  EXPECT_FALSE(PathExists("-"));
}

TEST(BatchRun, PrinterOutputNeedsNoForce) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", kMainProgram);
  // The file standing in for the printer exists before the run, and no --force is given.
  WriteFileBytes("printer.out", "");
  std::string device = dir.path() + "/printer.out";
  ::setenv("QUILLON_LPT2", device.c_str(), 1);
  Result r = RunWith({"main", "-o", "lpt2:"});
  ::unsetenv("QUILLON_LPT2");
  // The variable is removed before this check, since a failing ASSERT leaves the test at once and
  // would let the setting reach later tests.
  ASSERT_EQ(r.status, 0) << r.error;
  // The colon is dropped and the name is kept as a prompt would take it, with one capital.
  EXPECT_EQ(r.rs->names.outputName.str(), "Lpt2");
  EXPECT_EQ(ReadFileBytes("printer.out").substr(0, 3),
            "\x0f\x1b"
            "2");
}

// MAIN named with a folder: the run is the one started in that folder, the called program found
// there, the output in the current folder.
TEST(BatchRun, MainAsAPathRunsAsInItsFolder) {
  const char kCaller[] = "* calls one program\r\nDO SUB\r\n";
  const char kSub[] = "* the called program\r\ny = 2\r\n";
  TempDir dir;
  ASSERT_EQ(::mkdir("app", 0777), 0);
  ASSERT_EQ(::mkdir("elsewhere", 0777), 0);
  WriteFileBytes("app/MAIN.PRG", kCaller);
  WriteFileBytes("app/SUB.PRG", kSub);
  struct Case {
    std::string from, main, inFolder, output;
  } cases[] = {
      {".", "app/MAIN.PRG", "MAIN.PRG", "MAIN.Fmt"},
      {".", "./app/MAIN.PRG", "MAIN.PRG", "MAIN.Fmt"},
      {".", "app/main", "main", "Main.Fmt"},
      {".", dir.path() + "/app/MAIN.PRG", "MAIN.PRG", "MAIN.Fmt"},
      {"elsewhere", "../app/Main", "Main", "Main.Fmt"},
      {"app", "./MAIN.PRG", "MAIN.PRG", "MAIN.Fmt"},
  };
  for (const Case& c : cases) {
    // The reference output is made from inside the folder with the name typed the same way, as
    // "main" and "MAIN.PRG" are kept differently. It is made again for every case, hence the
    // --force.
    ASSERT_EQ(::chdir("app"), 0);
    ASSERT_EQ(RunWith({c.inFolder, "-o", "../solo.fmt", "--force"}).status, 0);
    ASSERT_EQ(::chdir(".."), 0);
    const std::string solo = ReadFileBytes("solo.fmt");
    // Shows that SUB was found and listed; without it, two outputs that both lack the called
    // program would compare equal.
    ASSERT_NE(solo.find("*** Beginning of Include File:  SUB."), std::string::npos) << c.main;
    ASSERT_EQ(::chdir(c.from.c_str()), 0);
    Result r = RunWith({c.main});
    EXPECT_EQ(r.status, 0) << c.main << ": " << r.error;
    EXPECT_EQ(r.error, "") << c.main;
    EXPECT_EQ(ReadFileBytes(c.output), solo) << c.main;
    ::unlink(c.output.c_str());
    // The cases start from different folders, so the way back is the absolute path.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
}

// A called program that is missing is skipped and named once on standard error; a procedure
// defined further on is no missing program.
TEST(BatchRun, MissingCalledProgramsAreNamedOnce) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "DO NOSUCH\r\nDO LATER\r\ndo nosuch\r\nDO &macro\r\nDO GONE WITH x\r\n"
                 "DO SUB\r\nDO LOCKED\r\nPROCEDURE Later\r\nRETURN\r\n");
  WriteFileBytes("SUB.PRG", "* called\r\nDO GHOST\r\nDO GONE\r\n");
  WriteFileBytes("LOCKED.PRG", "* no read bit\r\n");
  // With no permission bits the file is found but cannot be opened, which gives the message its
  // other ending. Root can read such a file all the same, so the test needs an ordinary user.
  ASSERT_EQ(::chmod("LOCKED.PRG", 0), 0);
  for (const char* index : {"--index=both", "--index=none"}) {
    // The second pass finds the first one's output, hence --force. The messages must be the same
    // with and without indexes, and missing programs leave the status at 0.
    Result r = RunWith({"main", index, "--force"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error,
              "quillon: NOSUCH.Prg: called from Main.Prg line 1, not found\n"
              "quillon: GONE.Prg: called from Main.Prg line 5, not found\n"
              "quillon: LOCKED.Prg: called from Main.Prg line 7, cannot be read\n"
              "quillon: GHOST.Prg: called from SUB.Prg line 2, not found\n")
        << index;
  }
}
