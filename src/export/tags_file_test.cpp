// The tags file from a record built by hand: the order an editor's binary search needs, the
// line within the source file (not the listing line), and in the language reading a tag for
// every spelling the code uses.
#include "export/tags_file.h"

#include <gtest/gtest.h>

#include "map/run_map.h"

namespace {

MapDefinition Definition(std::string name, int file, long sourceLine, long listingLine) {
  MapDefinition d;
  d.name = std::move(name);
  d.file = file;
  d.sourceLine = sourceLine;
  d.beginLine = listingLine;
  return d;
}

RunMap TwoFiles() {
  RunMap map;
  map.files.resize(2);
  map.files[0].name = "MAIN.Prg";
  map.files[1].name = "Sub.Prg";
  map.definitions.push_back(Definition("Zeta", 0, 7, 7));
  map.definitions.push_back(Definition("alpha", 1, 3, 40));
  map.definitions.push_back(Definition("Beta", 1, 12, 49));
  map.definitions.push_back(Definition("_under", 1, 20, 57));
  return map;
}

// The tag lines after the header.
std::string Lines(const std::string& text) {
  std::string lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    if (line.rfind("!_TAG_", 0) != 0) lines += line + "\n";
    at = end + 1;
  }
  return lines;
}

}  // namespace

// Sorted with letter case folded (as the header's 2 says), "_" after the letters as in upper
// case ASCII; each tag at the line within its own file.
TEST(TagsFile, FoldCaseOrderAndTheSourceLine) {
  const std::string text = TagsText(TwoFiles(), "", ".");
  EXPECT_NE(text.find("!_TAG_FILE_SORTED\t2\t"), std::string::npos);
  EXPECT_EQ(Lines(text),
            "alpha\tSub.Prg\t3;\"\tp\n"
            "Beta\tSub.Prg\t12;\"\tp\n"
            "MAIN\tMAIN.Prg\t1;\"\tF\n"
            "Sub\tSub.Prg\t1;\"\tF\n"
            "Zeta\tMAIN.Prg\t7;\"\tp\n"
            "_under\tSub.Prg\t20;\"\tp\n");
}

// The language reading: files by their names on disk, and each definition under every spelling
// its calls use, so that a jump from DO PEGRESP finds PROC Pegresp with letter case matched.
TEST(TagsFile, EverySpellingTheCodeUsesInTheLanguageReading) {
  RunMap map;
  map.places = true;
  map.files.resize(2);
  map.files[0].name = "MAIN.Prg";
  map.files[0].path = "MAIN.PRG";
  map.files[1].name = "Sub.Prg";
  map.files[1].path = "lib/sub.prg";
  MapDefinition d = Definition("Pegresp", 1, 5, 30);
  d.written = "Pegresp";
  map.definitions.push_back(d);
  for (const char* written : {"PEGRESP", "pegresp", "PEGRESP", "sub"}) {
    MapCall c;
    c.target = written;
    c.written = written;
    map.calls.push_back(c);
  }
  EXPECT_EQ(Lines(TagsText(map, "", ".")),
            "MAIN\tMAIN.PRG\t1;\"\tF\n"
            "PEGRESP\tlib/sub.prg\t5;\"\tp\n"
            "Pegresp\tlib/sub.prg\t5;\"\tp\n"
            "pegresp\tlib/sub.prg\t5;\"\tp\n"
            "sub\tlib/sub.prg\t1;\"\tF\n");
}
