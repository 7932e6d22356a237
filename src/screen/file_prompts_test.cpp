// Tests of the input and output prompts and the directory view, driven by scripted keys.
#include "screen/file_prompts.h"

#include <gtest/gtest.h>

#include "state/run_state.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

namespace {

struct PromptRun : ScreenFixture {
  PromptRun() { WriteFileBytes("ABC.PRG", "? 1\r\n"); }
  void Ask(std::string_view keys) {
    Keys(keys);
    AskFileNames(*rs);
  }
};

TEST(AskFileNames, InputNamesAndExtensions) {
  struct Case {
    const char* keys;
    const char* onDisk;
    const char* input;
    const char* extension;
  };
  const Case cases[] = {
      {"abc\r\r", "ABC.PRG", "Abc.Prg", ".Prg"},
      {"ABC.PRG\r\r", "ABC.PRG", "ABC.PRG", ".PRG"},
      {"abc.prg\r\r", "ABC.PRG", "Abc.Prg", ".prg"},
      {"abc.src\r\r", "abc.src", "Abc.Src", ".src"},
      // A name without a dot keeps the extension recorded for the called programs.
      {"a\r\r", "A", "A", ".PRG"},
      {"abcdefghi\r\r", "ABCDEFGHI", "Abcdefghi", ".PRG"},
      // Backspace on an empty name does nothing; otherwise it removes the last character.
      {"\babx\bc\r\r", "ABC.PRG", "Abc.Prg", ".Prg"},
  };
  for (const Case& c : cases) {
    PromptRun run;
    WriteFileBytes(c.onDisk, "x");
    run.Ask(c.keys);
    EXPECT_FALSE(run.rs->flags.abortRequested) << c.keys;
    EXPECT_EQ(run.rs->names.inputName.str(), c.input) << c.keys;
    EXPECT_EQ(run.rs->names.programExtension.str(), c.extension) << c.keys;
  }
}

TEST(AskFileNames, AcceptedInputIsShownOnRowEight) {
  PromptRun run;
  run.Ask("abc\r\x1b");  // ESC at the output prompt clears only its own rows
  EXPECT_EQ(run.Row(8).substr(0, 23), "Input Filename: Abc.Prg");
  EXPECT_EQ(run.Row(10), std::string(80, ' '));
}

TEST(AskFileNames, MissingInputAsksAgain) {
  PromptRun run;
  run.Ask("xyz\rabc\r\r");
  EXPECT_FALSE(run.rs->flags.abortRequested);
  EXPECT_EQ(run.rs->names.inputName.str(), "Abc.Prg");
}

TEST(AskFileNames, EnterOnEmptyNameOrEscEndsTheRun) {
  for (const char* keys : {"\r", "ab\x1b", "", "abc\r\x1b", "abc\rout\x1b"}) {
    PromptRun run;
    run.Ask(keys);
    EXPECT_TRUE(run.rs->flags.abortRequested) << keys;
  }
}

TEST(AskFileNames, OutputNames) {
  struct Case {
    const char* keys;  // after the input name
    const char* output;
  };
  const Case cases[] = {
      {"\r", "Abc.Fmt"},
      {"report\r", "Report.Fmt"},
      {"report.txt\r", "Report.Txt"},
      {"prn\r", "Prn"},
      {"LPT1\r", "LPT1"},
      {"LPT2:\r", "LPT2"},
      {"lpt3\r", "Lpt3"},
      {"LPT4\r", "LPT4.Fmt"},
      {"longername9\r", "Longername9"},
      // LPT is refused and the prompt starts again; keys typed ahead are kept for it.
      {"LPT\rout\r", "Out.Fmt"},
      // A piece of "PRN" is no printer: it is an ordinary file name.
      {"n\r", "N.Fmt"},
  };
  for (const Case& c : cases) {
    PromptRun run;
    run.Ask(std::string("abc\r") + c.keys);
    EXPECT_FALSE(run.rs->flags.abortRequested) << c.keys;
    EXPECT_EQ(run.rs->names.outputName.str(), c.output) << c.keys;
  }
}

TEST(AskFileNames, InputWithoutDotProposesFmtFmt) {
  PromptRun run;
  WriteFileBytes("A", "x");
  run.Ask("a\r\r");
  EXPECT_EQ(run.rs->names.outputName.str(), "Fmt.Fmt");
}

TEST(AskFileNames, ExistingOutputIsReplacedOnlyAfterYes) {
  {
    PromptRun run;
    WriteFileBytes("ABC.FMT", "old");
    run.Ask("abc\r\rY");
    EXPECT_EQ(run.rs->names.outputName.str(), "Abc.Fmt");
  }
  {
    PromptRun run;
    WriteFileBytes("ABC.FMT", "old");
    run.Ask("abc\r\rxqNout\r");  // q is not an answer
    EXPECT_FALSE(run.rs->flags.abortRequested);
    EXPECT_EQ(run.rs->names.outputName.str(), "Out.Fmt");
  }
  {
    PromptRun run;
    WriteFileBytes("ABC.FMT", "old");
    run.Ask("abc\r\rx");  // the keys run out: ESC gives up instead of waiting forever
    EXPECT_TRUE(run.rs->flags.abortRequested);
    EXPECT_EQ(ReadFileBytes("ABC.FMT"), "old");
  }
}

TEST(ShowDirectory, ListsMatchingNamesFiveToARow) {
  PromptRun run;
  WriteFileBytes("B.PRG", "x");
  WriteFileBytes("C.TXT", "x");
  KeyboardFromScript(run.rs->machine.keyboard, "\rk");
  ShowDirectory(*run.rs);
  std::string row = run.Row(15);
  EXPECT_NE(row.find("ABC.PRG"), std::string::npos);
  EXPECT_NE(row.find("B.PRG"), std::string::npos);
  EXPECT_EQ(row.find("C.TXT"), std::string::npos);
  EXPECT_TRUE(row.substr(0, 1) != " " && row.substr(15, 1) != " ");
  EXPECT_EQ(run.Row(25), std::string(80, ' '));
  EXPECT_FALSE(KeyPressed(run.rs->machine));
}

TEST(ShowDirectory, MasksWithStars) {
  struct Case {
    const char* mask;
    bool abc, btxt, other;
  };
  const Case cases[] = {
      {"*.*", true, true, true},
      {"AB*.PRG", true, false, false},
      {"*.T*", false, true, false},
      {"b", false, false, false},  // one character: *.Prg
  };
  for (const Case& c : cases) {
    PromptRun run;
    WriteFileBytes("B.TXT", "x");
    WriteFileBytes("OTHER", "x");
    KeyboardFromScript(run.rs->machine.keyboard, std::string(c.mask) + "\rk");
    ShowDirectory(*run.rs);
    std::string row = run.Row(15);
    EXPECT_EQ(row.find("ABC.PRG") != std::string::npos, c.abc || std::string(c.mask) == "b")
        << c.mask;
    EXPECT_EQ(row.find("B.TXT") != std::string::npos, c.btxt) << c.mask;
    EXPECT_EQ(row.find("OTHER") != std::string::npos, c.other) << c.mask;
  }
}

TEST(ShowDirectory, NoMatch) {
  PromptRun run;
  KeyboardFromScript(run.rs->machine.keyboard, "*.XYZ\rk");
  ShowDirectory(*run.rs);
  EXPECT_EQ(run.Row(15).substr(0, 23), "No matching files found");
  EXPECT_FALSE(KeyPressed(run.rs->machine));
}

TEST(ShowDirectory, FortyNamesAPageFromThePrompt) {
  PromptRun run;
  for (int i = 1; i <= 40; ++i) WriteFileBytes("F" + std::to_string(100 + i) + ".PRG", "x");
  // ? and the mask, a key for the full page, a key after the last one, then the names.
  // ESC at the output prompt keeps the rest of the screen as it is.
  run.Ask("?\rPKabc\r\x1b");
  EXPECT_EQ(run.rs->names.inputName.str(), "Abc.Prg");
  // 41 names: the last page holds one name, alone on window row 1.
  std::string row = run.Row(15);
  EXPECT_EQ(row.substr(0, 1) == " ", false);
  EXPECT_EQ(row.substr(15), std::string(65, ' '));
  EXPECT_EQ(run.Row(16), std::string(80, ' '));
}

}  // namespace
