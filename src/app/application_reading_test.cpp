// The application reading over buffers: each file read once, which mains reach it, the files
// no main reaches, paths as on disk relative to the main program's folder.
#include "app/application_reading.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

std::vector<std::string> Paths(const Application& app) {
  std::vector<std::string> paths;
  for (const AppFile& f : app.files) paths.push_back(f.path);
  return paths;
}

}  // namespace

TEST(ApplicationReading, MainsFirstThenTheFilesNoMainReaches) {
  TempDir dir;
  DiskText disk;
  OverlayText text(disk);
  text.Put("app/MAIN.PRG", "x = 1\r\n");
  text.Put("app/REPORT.PRG", "y = 2\r\n");
  text.Put("app/OLD.PRG", "z = 3\r\nw = 4\r\n");
  AppRequest request;
  request.folder = "app/";
  request.mains = {"MAIN.PRG", "GONE.PRG", "REPORT.PRG"};
  request.alsoRead = {"OLD.PRG", "MAIN.PRG"};  // MAIN is read once
  const Application app = ReadApplication(request, text);
  EXPECT_EQ(Paths(app), (std::vector<std::string>{"MAIN.PRG", "REPORT.PRG", "OLD.PRG"}));
  EXPECT_EQ(app.mains, (std::vector<int>{0, -1, 1}));
  EXPECT_EQ(app.files[0].reachedBy, std::vector<int>{0});
  EXPECT_EQ(app.files[1].reachedBy, std::vector<int>{2});
  EXPECT_TRUE(Unreached(app.files[2]));
  EXPECT_EQ(app.files[2].facts.lines.size(), 2u);
}

TEST(ApplicationReading, AnIncludeIsLookedForInTheIncludeFoldersInTurn) {
  TempDir dir;
  DiskText disk;
  OverlayText text(disk);
  text.Put("app/MAIN.PRG",
           "#include \"box.ch\"\r\n#include \"LOCAL.CH\"\r\n#include \"none.ch\"\r\n");
  text.Put("app/LOCAL.CH", "#define A 1\r\n");
  text.Put("app/inc/LOCAL.CH", "#define B 1\r\n");  // the folder's own comes first
  text.Put("app/lib/box.ch", "#define C 1\r\n");
  text.Put("app/inc/box.ch", "#define D 1\r\n");  // the first include folder that has it
  AppRequest request;
  request.folder = "app/";
  request.mains = {"MAIN.PRG"};
  request.includeFolders = {"lib", "inc/"};
  request.lang = lang::Lang::clipper;
  const Application app = ReadApplication(request, text);
  EXPECT_EQ(Paths(app), (std::vector<std::string>{"MAIN.PRG", "lib/box.ch", "LOCAL.CH"}));
  ASSERT_EQ(app.missing.size(), 1u);
  EXPECT_EQ(app.missing[0].looked, "none.ch");
}
