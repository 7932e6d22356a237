// The application a command line names: a folder with its files and mains, or several mains.
#include "run/application_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "run/command_line.h"
#include "support/test_support.h"

namespace {

BatchSettings Settings(std::vector<std::string> args) {
  CommandLine cl = ParseCommandLine(args);
  // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
  // value; a rejected command line is reported with its error and the settings are still returned.
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  return cl.settings;
}

// The shop: MENU calls ENTRY, NIGHTLY calls SHARED (as the reading would find them).
void MakeShop() {
  // The parent comes first, since mkdir makes only the last part of a path.
  for (const char* folder : {"shop", "shop/old"}) ::mkdir(folder, 0755);
  for (const char* file : {"shop/ENTRY.PRG", "shop/MENU.PRG", "shop/NIGHTLY.PRG", "shop/SHARED.PRG",
                           "shop/report.prg", "shop/old/MENU.PRG"})
    WriteFileBytes(file, "* x\r\n");
}

// Calls by file name, whatever the order of the files.
CallsOfFiles Calls(std::vector<std::pair<std::string, std::string>> edges) {
  // The edges are captured by copy because the returned function outlives the parameter.
  return [edges](const std::string&, const std::vector<DiscoveredFile>& files) {
    // One entry for each file, in the order of `files`; a file that calls nothing keeps an empty
    // list.
    std::vector<std::vector<int>> calls(files.size());
    auto index = [&files](const std::string& path) {
      for (size_t i = 0; i < files.size(); ++i)
        if (files[i].path == path) return int(i);
      return -1;
    };
    // An edge whose caller is not among the files is dropped, but a callee that is not there goes
    // in as -1, which is no index into `files`.
    for (const auto& [from, to] : edges)
      if (index(from) >= 0) calls[size_t(index(from))].push_back(index(to));
    return calls;
  };
}

// Paths are within the folder, so MENU.PRG and old/MENU.PRG are two files. ENTRY.PRG and
// SHARED.PRG are the only ones another file calls.
const CallsOfFiles kShopCalls = Calls({{"MENU.PRG", "ENTRY.PRG"},
                                       {"MENU.PRG", "SHARED.PRG"},
                                       {"NIGHTLY.PRG", "SHARED.PRG"},
                                       {"report.prg", "report.prg"},
                                       {"old/MENU.PRG", "ENTRY.PRG"}});

}  // namespace

TEST(ApplicationRun, AFolderOrSeveralMainsNameTheWholeApplication) {
  TempDir dir;
  MakeShop();
  EXPECT_FALSE(NamesApplication(Settings({"shop/MENU.PRG"})));
  EXPECT_TRUE(NamesApplication(Settings({"shop"})));
  EXPECT_TRUE(NamesApplication(Settings({"shop/MENU", "shop/NIGHTLY"})));
  EXPECT_EQ(ApplicationFolder(Settings({"shop"})), "shop/");
  EXPECT_EQ(ApplicationFolder(Settings({"shop//"})), "shop/");
  EXPECT_EQ(ApplicationFolder(Settings({"."})), "");
  // The same empty string as for ".", so the result alone does not tell the current folder from a
  // list of mains.
  EXPECT_EQ(ApplicationFolder(Settings({"shop/MENU", "shop/NIGHTLY"})), "");
}

TEST(ApplicationRun, TheMainsOfAFolderAreTheFilesNothingCalls) {
  TempDir dir;
  MakeShop();
  ApplicationPlan plan = PlanApplication(Settings({"shop"}), ProjectFile{}, kShopCalls);
  // ASSERT stops the test here, as the other fields are of use only when the plan has no problem.
  ASSERT_EQ(plan.problem, "");
  EXPECT_EQ(plan.folder, "shop/");
  // old/MENU.PRG and report.prg call something but nothing calls them; a file calling itself
  // is still a main.
  EXPECT_EQ(plan.mains,
            (std::vector<std::string>{"MENU.PRG", "NIGHTLY.PRG", "old/MENU.PRG", "report.prg"}));
  EXPECT_EQ(plan.alsoRead, (std::vector<std::string>{"ENTRY.PRG", "SHARED.PRG"}));
  // The folder's name without its slash; the batch run adds the extension, giving shop.Fmt,
  // shop.json or shop.html.
  EXPECT_EQ(plan.outputStem, "shop");
}

TEST(ApplicationRun, TheProjectNamesTheMainsAndLeavesOutFolders) {
  TempDir dir;
  MakeShop();
  ProjectFile project;
  project.path = "shop/quillon.toml";
  project.mains = {"nightly.prg", "MENU.PRG", "./MENU.PRG"};  // any letter case, each once
  project.exclude = {"old"};
  bool asked = false;
  ApplicationPlan plan =
      PlanApplication(Settings({"shop/"}), project,
                      [&asked](const std::string&, const std::vector<DiscoveredFile>& files) {
                        asked = true;
                        // An answer of the right shape, one empty list per file, so that a
                        // needless call shows up in `asked` alone.
                        return std::vector<std::vector<int>>(files.size());
                      });
  ASSERT_EQ(plan.problem, "");
  EXPECT_FALSE(asked);  // named mains need no reading first
  // The project's order is kept and the spelling is the one on disk: nightly.prg gives
  // NIGHTLY.PRG, and ./MENU.PRG adds nothing to MENU.PRG.
  EXPECT_EQ(plan.mains, (std::vector<std::string>{"NIGHTLY.PRG", "MENU.PRG"}));
  // The order ignores letter case: by bytes, report.prg would come after SHARED.PRG. The excluded
  // old/MENU.PRG is in neither list.
  EXPECT_EQ(plan.alsoRead, (std::vector<std::string>{"ENTRY.PRG", "report.prg", "SHARED.PRG"}));

  // A named main that is not there stops the plan, with the project file as the place of the
  // problem, instead of falling back on the uncalled files.
  project.mains = {"GONE.PRG"};
  plan = PlanApplication(Settings({"shop"}), project, kShopCalls);
  EXPECT_EQ(plan.problemFile, "shop/quillon.toml");
  EXPECT_NE(plan.problem.find("GONE.PRG"), std::string::npos);
}

TEST(ApplicationRun, SeveralMainsWithinTheFirstOnesFolder) {
  TempDir dir;
  MakeShop();
  ApplicationPlan plan = PlanApplication(
      Settings({"shop/MENU", "shop/NIGHTLY.PRG", "shop/old/MENU.PRG"}), ProjectFile{}, kShopCalls);
  ASSERT_EQ(plan.problem, "");
  EXPECT_EQ(plan.folder, "shop/");
  // MENU was typed without its extension and is found as MENU.PRG; the third main keeps its
  // subfolder, relative to the folder of the first.
  EXPECT_EQ(plan.mains, (std::vector<std::string>{"MENU.PRG", "NIGHTLY.PRG", "old/MENU.PRG"}));
  EXPECT_TRUE(plan.alsoRead.empty());  // only what the mains reach
  // With several mains the stem comes from the first main, not from the folder.
  EXPECT_EQ(plan.outputStem, "MENU");
  // A folder is not accepted as one of several mains, and the problem names it as typed.
  plan = PlanApplication(Settings({"shop/MENU", "shop/old"}), ProjectFile{}, kShopCalls);
  EXPECT_EQ(plan.problemFile, "shop/old");
}

TEST(ApplicationRun, AFolderWithoutAMainIsAProblem) {
  TempDir dir;
  ::mkdir("empty", 0755);
  ::mkdir("ring", 0755);
  WriteFileBytes("ring/A.PRG", "DO B\r\n");
  WriteFileBytes("ring/B.PRG", "DO A\r\n");
  ApplicationPlan plan = PlanApplication(Settings({"empty"}), ProjectFile{}, kShopCalls);
  EXPECT_EQ(plan.problemFile, "empty");
  EXPECT_EQ(plan.problem, "holds no program file");
  // The edges given here decide the plan, and the DO lines in the files only mirror them. A and B
  // call each other, so no file is left uncalled, unlike report.prg, whose only caller is itself.
  plan = PlanApplication(Settings({"ring"}), ProjectFile{},
                         Calls({{"A.PRG", "B.PRG"}, {"B.PRG", "A.PRG"}}));
  EXPECT_EQ(plan.problemFile, "ring");
  // Only the project file's name is looked for, so the rest of the message can be reworded freely.
  EXPECT_NE(plan.problem.find("quillon.toml"), std::string::npos);
}
