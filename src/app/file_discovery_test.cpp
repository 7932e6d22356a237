// Finding the program files of a folder: every .prg in any letter case and below, the headers
// of the dialect, nothing twice, what the project leaves out left out.
#include "app/file_discovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "source/dialect.h"
#include "support/test_support.h"

namespace {

// Builds a small application folder on disk, walks it with DiscoverProgramFiles and compares the
// paths found, in order, with lists written out by hand. Paths strips a result down to those
// paths, and MakeApplication lays out the same tree for the tests that need one. The exclusion
// patterns are first tried on bare strings through IsExcluded, then once through a real walk.
std::vector<std::string> Paths(const DiscoveryResult& result) {
  std::vector<std::string> paths;
  for (const DiscoveredFile& file : result.files) paths.push_back(file.path);
  return paths;
}

// A folder of an application, with what a real one holds besides its programs.
void MakeApplication() {
  // mkdir makes one level at a time, so "app" has to stand before the folders inside it.
  for (const char* folder : {"app", "app/LIB", "app/old", "app/.git", "app/lib2"})
    ::mkdir(folder, 0755);
  // Besides programs and headers the list holds names the walk must pass over: a program in a
  // hidden folder, other extensions, and ".prg", which is an ending with no name before it. Each
  // file gets the same 5 bytes, which the size check relies on.
  for (const char* file :
       {"app/MAIN.PRG", "app/menu.prg", "app/Report.Prg", "app/LIB/UTIL.PRG", "app/LIB/DEFS.CH",
        "app/LIB/fox.h", "app/old/MAIN.PRG", "app/.git/HEAD.PRG", "app/DATA.DBF", "app/MAIN.BAK",
        "app/.prg", "app/quillon.toml"})
    WriteFileBytes(file, "* x\r\n");
  ::symlink("LIB", "app/lib2/back");             // a link to a folder: not walked again
  ::symlink("../menu.prg", "app/LIB/LINK.PRG");  // a link to a program: that program
  ::symlink("NONE.PRG", "app/LIB/GONE.PRG");     // a dangling link: nothing
}

}  // namespace

TEST(FileDiscovery, EveryProgramOnceAndTheHeadersOfTheDialect) {
  TempDir dir;
  MakeApplication();
  struct Case {
    const Dialect& dialect;
    std::vector<std::string> paths;
  } cases[] = {
      {DbaseDialect(),
       {"LIB/LINK.PRG", "LIB/UTIL.PRG", "MAIN.PRG", "menu.prg", "old/MAIN.PRG", "Report.Prg"}},
      {FoxproDialect(),
       {"LIB/fox.h", "LIB/LINK.PRG", "LIB/UTIL.PRG", "MAIN.PRG", "menu.prg", "old/MAIN.PRG",
        "Report.Prg"}},
      {ClipperDialect(),
       {"LIB/DEFS.CH", "LIB/fox.h", "LIB/LINK.PRG", "LIB/UTIL.PRG", "MAIN.PRG", "menu.prg",
        "old/MAIN.PRG", "Report.Prg"}},
  };
  for (const Case& c : cases) {
    DiscoveryResult result = DiscoverProgramFiles("app", DiscoveryFor(c.dialect));
    EXPECT_EQ(Paths(result), c.paths) << c.dialect.name;
    EXPECT_TRUE(result.problem.empty());
    for (const DiscoveredFile& f : result.files) {
      // Holds for LIB/LINK.PRG too, because the walk takes the size from the link's target; the
      // link itself would give 11, the length of "../menu.prg".
      EXPECT_EQ(f.size, 5u) << f.path;
      EXPECT_EQ(f.header, f.path.back() == 'h' || f.path.back() == 'H') << f.path;
    }
  }
}

TEST(FileDiscovery, TheCurrentFolderGivesPathsWithoutADotStep) {
  TempDir dir;
  MakeApplication();
  // ASSERT, since after a failed chdir the walks below would list another folder.
  ASSERT_EQ(::chdir("app/LIB"), 0);
  EXPECT_EQ(Paths(DiscoverProgramFiles(".", DiscoveryFor(DbaseDialect()))),
            (std::vector<std::string>{"LINK.PRG", "UTIL.PRG"}));
  // An empty folder name is opened as ".", and PathInFolder adds no prefix for either spelling.
  EXPECT_EQ(Paths(DiscoverProgramFiles("", DiscoveryFor(DbaseDialect()))),
            (std::vector<std::string>{"LINK.PRG", "UTIL.PRG"}));
}

TEST(FileDiscovery, LeftOutByFileFolderOrPatternInAnyLetterCase) {
  struct Case {
    const char* path;
    std::vector<std::string> patterns;
    bool excluded;
  } cases[] = {
      {"OLD/MAIN.PRG", {"old"}, true},
      {"OLD/MAIN.PRG", {"old/"}, true},
      {"OLD/MAIN.PRG", {"./OLD"}, true},
      {"OLD/SUB/MAIN.PRG", {"OLD"}, true},
      {"SUB/OLD/MAIN.PRG", {"OLD"}, false},  // relative to the top, as the shell's paths are
      {"SUB/OLD/MAIN.PRG", {"*/OLD"}, true},
      {"TESTA.PRG", {"TEST*.PRG"}, true},
      {"SUB/TESTA.PRG", {"TEST*.PRG"}, false},  // * stops at a slash
      {"MAIN.PRG", {"main.prg"}, true},
      {"MAIN.PRG", {"MAIN"}, false},
      {"MAIN.PRG", {}, false},
      {"OLDER/A.PRG", {"OLD"}, false},
  };
  // Each leading part of the path is matched in turn: for OLD/SUB/MAIN.PRG these are OLD, OLD/SUB
  // and the whole path. A pattern must cover such a part completely, so OLD does not take
  // OLDER/A.PRG.
  for (const Case& c : cases)
    EXPECT_EQ(IsExcluded(c.path, c.patterns), c.excluded) << c.path << " " << c.patterns.size();

  TempDir dir;
  MakeApplication();
  DiscoveryOptions options = DiscoveryFor(DbaseDialect());
  // One pattern of each sort: a folder, a file in another letter case, and a wildcard that takes
  // Report.Prg.
  options.exclude = {"old", "lib/link.prg", "R*"};
  EXPECT_EQ(Paths(DiscoverProgramFiles("app", options)),
            (std::vector<std::string>{"LIB/UTIL.PRG", "MAIN.PRG", "menu.prg"}));
}

TEST(FileDiscovery, AFolderThatCannotBeReadIsNamed) {
  TempDir dir;
  DiscoveryResult result = DiscoverProgramFiles("none", DiscoveryFor(DbaseDialect()));
  EXPECT_TRUE(result.files.empty());
  // The top folder is reported as the caller gave it. The problem text comes from strerror, so
  // only its presence is checked, not its wording.
  EXPECT_EQ(result.problemPath, "none");
  EXPECT_FALSE(result.problem.empty());
  EXPECT_EQ(PathInFolder("app", "A.PRG"), "app/A.PRG");
  EXPECT_EQ(PathInFolder("app/", "A.PRG"), "app/A.PRG");
  EXPECT_EQ(PathInFolder(".", "A.PRG"), "A.PRG");
}
