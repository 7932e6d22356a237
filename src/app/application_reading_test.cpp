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
