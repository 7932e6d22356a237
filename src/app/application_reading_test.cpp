// The application reading over buffers: each file read once, which mains reach it, the files
// no main reaches, paths as on disk relative to the main program's folder.
#include "app/application_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "support/test_support.h"

namespace {

std::vector<std::string> Paths(const Application& app) {
  std::vector<std::string> paths;
  for (const AppFile& f : app.files) paths.push_back(f.path);
  return paths;
}

// A source that notes the order it is asked for the files' bytes.
class ReadOrder : public SourceText {
 public:
  explicit ReadOrder(SourceText& below) : below_(below) {}
  std::string Find(const std::string& folder, std::string_view name,
                   const std::vector<std::string>& includeFolders) override {
    return below_.Find(folder, name, includeFolders);
  }
  bool Read(const std::string& path, std::string& bytes) override {
    read.push_back(path);
    return below_.Read(path, bytes);
  }
  std::vector<std::string> read;

 private:
  SourceText& below_;
};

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

TEST(ApplicationReading, ABuiltProgramThatIsRunIsNotReadAsText) {
  TempDir dir;
  DiskText disk;
  OverlayText text(disk);
  text.Put("app/MAIN.PRG", "DO a4tracking.exe\r\nDO tools.app\r\nDO sub.prg\r\n");
  text.Put("app/a4tracking.exe", "MZ\x90\r\nDO hidden\r\n");
  text.Put("app/tools.app", "x = 1\r\n");
  text.Put("app/sub.prg", "y = 2\r\n");
  text.Put("app/HIDDEN.PRG", "z = 3\r\n");
  AppRequest request;
  request.folder = "app/";
  request.mains = {"MAIN.PRG"};
  request.lang = lang::Lang::foxpro;
  const Application app = ReadApplication(request, text);
  EXPECT_EQ(Paths(app), (std::vector<std::string>{"MAIN.PRG", "sub.prg"}));
  EXPECT_TRUE(app.missing.empty());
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

TEST(ApplicationReading, ANameThatLeadsOutOfTheApplicationIsNotRead) {
  TempDir dir;  // the current folder while it lives
  ASSERT_EQ(::mkdir("app", 0755), 0);
  ASSERT_EQ(::mkdir("app/inc", 0755), 0);
  WriteFileBytes("SECRET.CH", "#define KEY 1\r\n");
  ASSERT_EQ(::symlink("../SECRET.CH", "app/LINKOUT.CH"), 0);
  WriteFileBytes("app/INSIDE.CH", "#define A 1\r\n");
  ASSERT_EQ(::symlink("INSIDE.CH", "app/LINKIN.CH"), 0);
  WriteFileBytes("app/inc/BOX.CH", "#define B 1\r\n");
  WriteFileBytes("app/MAIN.PRG",
                 "#include \"" + dir.path() +
                     "/SECRET.CH\"\r\n"               // an absolute path
                     "#include \"../SECRET.CH\"\r\n"  // .. that climbs out
                     "#include \"inc/../../SECRET.CH\"\r\n"
                     "#include \"LINKOUT.CH\"\r\n"  // a link that leads out
                     "#include \"LINKIN.CH\"\r\n"   // a link that stays inside is followed
                     "#include \"BOX.CH\"\r\n");    // found in the include folder
  DiskText disk;
  AppRequest request;
  request.folder = "app/";
  request.mains = {"MAIN.PRG"};
  request.includeFolders = {"inc"};
  request.lang = lang::Lang::clipper;
  const Application app = ReadApplication(request, disk);
  EXPECT_EQ(Paths(app), (std::vector<std::string>{"MAIN.PRG", "LINKIN.CH", "inc/BOX.CH"}));
  std::vector<std::string> missing;
  for (const AppMissingFile& m : app.missing) missing.push_back(m.looked);
  EXPECT_EQ(missing.size(), 4u);
}

// The hook sees each file once, as it is read, at the index it keeps in the application: a
// listing written as the files are read takes them in the listing's order. With workers
// reading the files met ahead, the order and the facts are the same, and the source is asked
// for the bytes in that order too.
TEST(ApplicationReading, EachFileIsHandedOnAsItIsReadInTheOrderOfTheFiles) {
  for (int threads : {0, 4}) {
    TempDir dir;
    DiskText disk;
    OverlayText text(disk);
    text.Put("app/A.PRG", "DO B\r\nDO C\r\n");
    text.Put("app/M2.PRG", "DO D\r\n");
    text.Put("app/B.PRG", "DO D\r\n");
    text.Put("app/C.PRG", "DO B\r\n");
    text.Put("app/D.PRG", "x = 1\r\n");
    text.Put("app/E.PRG", "DO F\r\n");
    text.Put("app/F.PRG", "DO A\r\n");
    AppRequest request;
    request.folder = "app/";
    request.mains = {"A.PRG", "M2.PRG"};
    request.alsoRead = {"E.PRG"};
    request.threads = threads;
    std::vector<std::pair<int, std::string>> handed;
    request.onFileRead = [&](int file, AppFile& f) {
      handed.emplace_back(file, f.path);
      EXPECT_EQ(f.facts.lines.size(), 1u + (f.path == "A.PRG")) << f.path;
      f.facts.lines.clear();  // what a listing drops once it has written the file
      f.facts.spans.clear();
    };
    ReadOrder source(text);
    const Application app = ReadApplication(request, source);
    const std::vector<std::string> order{"A.PRG", "M2.PRG", "B.PRG", "C.PRG",
                                         "D.PRG", "E.PRG",  "F.PRG"};
    EXPECT_EQ(Paths(app), order);
    ASSERT_EQ(source.read.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(source.read[i], "app/" + order[i]);
    ASSERT_EQ(handed.size(), order.size());
    for (size_t i = 0; i < handed.size(); ++i)
      EXPECT_EQ(handed[i], (std::pair<int, std::string>{int(i), order[i]}));
    EXPECT_EQ(app.files[2].callFiles, std::vector<int32_t>{4});  // B's DO D, read on
    EXPECT_TRUE(Unreached(app.files[6]));
  }
}

namespace {

// Counts the files read, to tell a file read again from one taken as it was.
class CountingText : public SourceText {
 public:
  explicit CountingText(SourceText& below) : below_(below) {}
  std::string Find(const std::string& folder, std::string_view name,
                   const std::vector<std::string>& includeFolders) override {
    return below_.Find(folder, name, includeFolders);
  }
  bool Read(const std::string& path, std::string& bytes) override {
    ++reads;
    return below_.Read(path, bytes);
  }
  int reads = 0;

 private:
  SourceText& below_;
};

void PutCallingFiles(OverlayText& text) {
  text.Put("app/A.PRG", "DO B\r\nDO C\r\n");
  text.Put("app/M2.PRG", "DO D\r\n");
  text.Put("app/B.PRG", "DO D\r\n");
  text.Put("app/C.PRG", "DO B\r\n");
  text.Put("app/D.PRG", "x = 1\r\n");
  text.Put("app/E.PRG", "DO F\r\n");
  text.Put("app/F.PRG", "DO E\r\n");
}

}  // namespace

// A folder whose mains are the files nothing calls is read once, every file as one no main may
// reach, and its mains taken after: the same files in the same order, reached by the same
// mains, as a reading that starts at the mains. E and F call each other and nothing else does.
TEST(ApplicationReading, MainsTakenAfterTheReadingGiveTheSameApplication) {
  TempDir dir;
  DiskText disk;
  OverlayText text(disk);
  PutCallingFiles(text);
  AppRequest request;
  request.folder = "app/";
  request.alsoRead = {"A.PRG", "B.PRG", "C.PRG", "D.PRG", "E.PRG", "F.PRG", "M2.PRG"};
  Application app = ReadApplication(request, text);
  TakeMains(app, {0, 6});
  EXPECT_EQ(Paths(app), (std::vector<std::string>{"A.PRG", "M2.PRG", "B.PRG", "C.PRG", "D.PRG",
                                                  "E.PRG", "F.PRG"}));
  EXPECT_EQ(app.mains, (std::vector<int>{0, 1}));
  const std::vector<std::vector<int>> reachedBy{{0}, {1}, {0}, {0}, {0, 1}, {}, {}};
  for (size_t f = 0; f < app.files.size(); ++f)
    EXPECT_EQ(app.files[f].reachedBy, reachedBy[f]) << app.files[f].path;
  EXPECT_EQ(app.files[2].callFiles, std::vector<int32_t>{4});  // B's DO D, after the order
}

// A file read before, handed back by knownFile, is not read again; its calls are resolved as
// when it was read.
TEST(ApplicationReading, AFileKnownFromAnEarlierReadingIsNotReadAgain) {
  for (int threads : {0, 3}) {  // read in turn, or ahead by workers
    SCOPED_TRACE(threads);
    TempDir dir;
    DiskText disk;
    OverlayText overlay(disk);
    PutCallingFiles(overlay);
    CountingText text(overlay);
    std::map<std::string, AppFile> kept;
    AppRequest request;
    request.folder = "app/";
    request.mains = {"A.PRG"};
    request.threads = threads;
    request.onFileRead = [&](int, AppFile& f) {
      f.sharedFacts = std::make_shared<lang::ProgramFacts>(std::move(f.facts));
      f.facts = lang::ProgramFacts{};
      kept["app/" + f.path] = f;
    };
    const Application first = ReadApplication(request, text);
    EXPECT_EQ(text.reads, 4);  // A, B, C, D
    request.onFileRead = nullptr;
    request.knownFile = [&](const std::string& path, AppFile& f) {
      if (path == "app/C.PRG") return false;  // changed since
      f.sharedFacts = kept.at(path).sharedFacts;
      f.definitionSpellings = kept.at(path).definitionSpellings;
      f.callSpellings = kept.at(path).callSpellings;
      return true;
    };
    const Application again = ReadApplication(request, text);
    EXPECT_EQ(text.reads, 5);  // C alone
    ASSERT_EQ(Paths(again), Paths(first));
    for (size_t f = 0; f < first.files.size(); ++f) {
      EXPECT_EQ(again.files[f].callFiles, first.files[f].callFiles) << first.files[f].path;
      EXPECT_EQ(again.files[f].Facts().calls.size(), first.files[f].Facts().calls.size());
    }
  }
}

// The spellings are taken at the facts' places whatever ends the lines: CR, LF, CR LF, a CR at
// the end; nothing after a Ctrl-Z is read.
TEST(ApplicationReading, SpellingsAtTheirPlacesWhateverEndsTheLines) {
  TempDir dir;
  DiskText disk;
  OverlayText text(disk);
  text.Put("app/MAIN.PRG",
           "x = 1\rDO Alpha\r\nDO beta\n\nDO GAMMA\rDO delta\r\x1a"
           "DO After\r\n");
  AppRequest request;
  request.folder = "app/";
  request.mains = {"MAIN.PRG"};
  const Application app = ReadApplication(request, text);
  EXPECT_EQ(app.files[0].callSpellings,
            (std::vector<std::string>{"Alpha", "beta", "GAMMA", "delta"}));
}
