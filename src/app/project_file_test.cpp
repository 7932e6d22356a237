// The project file: every key read into its setting, every fault one problem that names the
// file, the line and the key.
#include "app/project_file.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// Checks the project reader on texts in memory, and in the last test on files on disk. Read
// expects success and returns the settings, printing the problem if there is one; Fault expects
// failure and returns the problem. Both begin with fresh objects, so no case sees values left by
// another.
ProjectFile Read(std::string_view text) {
  ProjectFile project;
  ProjectProblem problem;
  EXPECT_TRUE(ReadProjectText(text, "quillon.toml", project, problem))
      << ProjectProblemPlace(problem) << ": " << ProjectProblemText(problem);
  return project;
}

// The file name has a folder in it here, so the cases also show that the problem carries the path
// as given.
ProjectProblem Fault(std::string_view text) {
  ProjectFile project;
  ProjectProblem problem;
  EXPECT_FALSE(ReadProjectText(text, "app/quillon.toml", project, problem)) << text;
  return problem;
}

}  // namespace

TEST(ProjectFile, EveryKeyGivesItsSetting) {
  ProjectFile p = Read(
      "# the ledger\n"
      "mains = [\"MENU.PRG\", \"batch/NIGHT.PRG\"]\n"
      "dialect = \"clipper\"\n"
      "reading = \"language\"\n"
      "encoding = \"cp850\"\n"
      "width = 132\n"
      "exclude = [\"OLD\", \"TEST*.PRG\"]\n"
      "include-folders = [\"include\"]\n"
      "fail-on = [\"missing\", \"twice\"]\n");
  EXPECT_EQ(p.mains, (std::vector<std::string>{"MENU.PRG", "batch/NIGHT.PRG"}));
  EXPECT_EQ(p.dialect, "clipper");
  EXPECT_EQ(p.reading, "language");
  EXPECT_EQ(p.encoding, "cp850");
  EXPECT_EQ(p.width, 132);
  EXPECT_EQ(p.exclude, (std::vector<std::string>{"OLD", "TEST*.PRG"}));
  EXPECT_EQ(p.includeFolders, (std::vector<std::string>{"include"}));
  EXPECT_EQ(p.failOn, (std::vector<std::string>{"missing", "twice"}));
}

TEST(ProjectFile, AnEmptyFileSetsNothingAndALoneStringIsAListOfOne) {
  ProjectFile empty = Read("");
  EXPECT_TRUE(empty.mains.empty());
  // An absent key leaves its optional without a value, which a caller can tell from a setting that
  // was given.
  EXPECT_FALSE(empty.dialect || empty.reading || empty.encoding || empty.width);
  EXPECT_EQ(Read("mains = \"MAIN.PRG\"\n").mains, std::vector<std::string>{"MAIN.PRG"});
  EXPECT_EQ(Read("fail-on = \"any\"\n").failOn, std::vector<std::string>{"any"});
}

TEST(ProjectFile, EachFaultNamesTheLineAndTheKey) {
  struct Case {
    const char* text;
    long line;
    const char* key;
  } cases[] = {
      {"dialect = \"dbase\"\nmain = \"A.PRG\"\n", 2, "main"},  // unknown key
      {"[checks]\nfail-on = [\"missing\"]\n", 1, "checks"},    // no tables
      {"\n\ndialect = \"cobol\"\n", 3, "dialect"},
      {"reading = \"fast\"\n", 1, "reading"},
      {"encoding = \"klingon\"\n", 1, "encoding"},
      {"width = 0\n", 1, "width"},
      {"width = 256\n", 1, "width"},
      {"width = \"132\"\n", 1, "width"},
      {"mains = 3\n", 1, "mains"},
      {"exclude = [\"OLD\", 4]\n", 1, "exclude"},
      {"mains = [\"\"]\n", 1, "mains"},
      {"fail-on = [\"missing\", \"typos\"]\n", 1, "fail-on"},
      {"dialect = 1\n", 1, "dialect"},
  };
  for (const Case& c : cases) {
    ProjectProblem p = Fault(c.text);
    EXPECT_EQ(p.file, "app/quillon.toml") << c.text;
    EXPECT_EQ(p.line, c.line) << c.text;
    EXPECT_EQ(p.key, c.key) << c.text;
    EXPECT_FALSE(p.what.empty()) << c.text;
    EXPECT_EQ(ProjectProblemPlace(p), "app/quillon.toml:" + std::to_string(c.line));
    // The 2 takes in the colon and the space: for the key "width" the first seven characters must
    // be "width: ".
    EXPECT_EQ(ProjectProblemText(p).substr(0, p.key.size() + 2), p.key + ": ");
  }
}

TEST(ProjectFile, TextThatIsNoTomlIsOneProblemWithItsLine) {
  ProjectProblem p = Fault("width = 80\nmains = [\"A.PRG\"\n");
  EXPECT_EQ(p.line, 2);
  EXPECT_TRUE(p.key.empty());
  EXPECT_EQ(ProjectProblemText(p).substr(0, 8), "not TOML");
  // TOML forbids a repeated key, so this too ends in the parser, at the second of the two lines.
  EXPECT_EQ(Fault("dialect = \"dbase\"\ndialect = \"foxpro\"\n").line, 2);  // a key given twice
}

TEST(ProjectFile, FoundInItsFolderAndReadFromDisk) {
  TempDir dir;
  ::mkdir("app", 0755);
  ::mkdir("bare", 0755);
  ::mkdir("bare/quillon.toml", 0755);  // a folder of that name is no project file
  WriteFileBytes("app/quillon.toml", "width = 78\n");
  // With or without the slash at its end, the folder gives the same path.
  EXPECT_EQ(FindProjectFile("app"), "app/quillon.toml");
  EXPECT_EQ(FindProjectFile("app/"), "app/quillon.toml");
  // The stat call succeeds here and the folder test turns the entry down; for "none" below, stat
  // itself fails.
  EXPECT_EQ(FindProjectFile("bare"), "");
  EXPECT_EQ(FindProjectFile("none"), "");
  ProjectFile project;
  ProjectProblem problem;
  ASSERT_TRUE(ReadProjectFile("app/quillon.toml", project, problem));
  EXPECT_EQ(project.width, 78);
  EXPECT_EQ(project.path, "app/quillon.toml");
  EXPECT_FALSE(ReadProjectFile("none/quillon.toml", project, problem));
  EXPECT_EQ(problem.file, "none/quillon.toml");
  EXPECT_EQ(problem.line, 0);
  EXPECT_EQ(ProjectProblemPlace(problem), "none/quillon.toml");
}
