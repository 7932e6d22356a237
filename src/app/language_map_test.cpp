// The record of the run from the application reading, in the form the checks and the language
// server read: each name with its first reference only and the count of all of them.
#include "app/language_map.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

struct NameRow {
  std::string name;
  size_t count;
  int file;
  int32_t line, column, length;
  bool operator==(const NameRow&) const = default;
};

std::vector<NameRow> NamesOf(const RunMap& map) {
  std::vector<NameRow> rows;
  for (const MapName& n : map.names) {
    const MapPlace& at = map.refPlaces[n.firstRef];
    rows.push_back(NameRow{n.name, n.refCount, at.file, at.line, at.column, at.length});
  }
  return rows;
}

}  // namespace

// MAIN.PRG is listed first: its uses come before SUB.PRG's whatever their lines; within a file
// the first use is the one nearest the top.
TEST(LanguageMap, ARecordOfFirstReferencesKeepsEachNamesFirstUseAndItsCount) {
  TempDir dir;
  DiskText disk;
  OverlayText text(disk);
  text.Put("app/MAIN.PRG", "total = 1\r\nDO Sub\r\n? total, count\r\n");
  text.Put("app/SUB.PRG", "count = 2\r\n  total = count + 1\r\n");
  AppRequest request;
  request.folder = "app/";
  request.mains = {"MAIN.PRG"};
  const Application app = ReadApplication(request, text);
  RunMap firsts;
  firsts.allRefs = false;
  RecordApplication(app, "app/", firsts);
  EXPECT_EQ(NamesOf(firsts),
            (std::vector<NameRow>{{"COUNT", 3, 0, 3, 10, 5}, {"TOTAL", 3, 0, 1, 1, 5}}));
  EXPECT_EQ(firsts.refs.size(), 2u);
  // The record of every reference has the same names, counts and first uses.
  RunMap all;
  RecordApplication(app, "app/", all);
  EXPECT_EQ(NamesOf(all), NamesOf(firsts));
  EXPECT_EQ(all.refs.size(), 6u);
}
