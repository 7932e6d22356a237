// Tests of the DOS mask matching and the directory search.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/dos_file.h"
#include "support/test_support.h"

TEST(DosMask, Cases) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      // star-dot-star as the directory view builds it: every file
      {"MAIN.PRG", "?????????.???", true},
      {"a", "?????????.???", true},
      {"Makefile", "?????????.???", true},
      {"LONGFILENAME.json5", "?????????.???", true},
      {".hidden", "?????????.???", true},
      // AB, star, .PRG
      {"AB.PRG", "AB???????.PRG", true},
      {"ABC.PRG", "AB???????.PRG", true},
      {"abcdefgh.prg", "AB???????.PRG", true},
      {"Abxyz.Prg", "AB???????.PRG", true},
      {"XAB.PRG", "AB???????.PRG", false},
      {"ABC.TXT", "AB???????.PRG", false},
      {"ABC", "AB???????.PRG", false},
      {"ABC.PRGX", "AB???????.PRG", false},
      // star, .P, star
      {"MAIN.PRG", "?????????.P???", true},
      {"MAIN.P", "?????????.P???", true},
      {"MAIN.pr", "?????????.P???", true},
      {"MAIN.TXT", "?????????.P???", false},
      {"MAIN", "?????????.P???", false},
      // "?" is one character, or none only at the end of a part
      {"ABC.PRG", "A?C.PRG", true},
      {"AC.PRG", "A?C.PRG", false},
      {"A.PRG", "A?C.PRG", false},
      {"A.PRG", "A??.PRG", true},
      {"ABCD.PRG", "A??.PRG", false},
      {"main.prg", "MAIN.PRG", true},
      {"MAIN.PRG", "MAIN.PR", false},
      {"MAIN.PR", "MAIN.PR?", true},
      // a mask without a dot, or with an empty extension, finds names without an extension
      {"ABC", "AB???", true},
      {"ABC.PRG", "AB???", false},
      {"ABC", "ABC.", true},
      // stars given as they are
      {"Main.Prg", "*.Prg", true},
      {"UTILS.PRG", "*.Prg", true},
      {"Main.Fmt", "*.Prg", false},
      {"AXYZ.PRG", "A*B.PRG", true},
      // names longer than 8.3: the first 8 (3) characters, and the rest only after a final "?"
      {"LONGFILENAME.PRG", "LONG????.PRG", true},
      {"LONGFILENAME.PRG", "LONGFILE.PRG", false},
      {"LONGFILE.PRG", "LONGFILE.PRG", true},
      {"DATA.JSON", "DATA.JS?", true},
      {"DATA.JSON", "DATA.JSO", false},
      // text after the first dot is the extension
      {"a.b.c", "A.B.C", true},
      {"a.b.c", "A.???", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

static std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DosDirectory, FindsMatchingEntriesOfTheCurrentFolder) {
  TempDir dir;
  for (const char* name : {"MAIN.PRG", "utils.prg", "Main.Fmt", "README", "LONGNAME1.PRG"})
    WriteFileBytes(name, "x");
  ::mkdir("SUB.PRG", 0755);
  WriteFileBytes("SUB.PRG/INNER.PRG", "x");
  EXPECT_EQ(Sorted(FindMatchingFiles("?????????.PRG")),
            (std::vector<std::string>{"LONGNAME1.PRG", "MAIN.PRG", "SUB.PRG", "utils.prg"}));
  EXPECT_EQ(Sorted(FindMatchingFiles("*.Prg")), Sorted(FindMatchingFiles("?????????.PRG")));
  EXPECT_EQ(FindMatchingFiles("?????????.???").size(), 6u);  // "." and ".." left out
  EXPECT_EQ(FindMatchingFiles("README"), (std::vector<std::string>{"README"}));
  EXPECT_TRUE(FindMatchingFiles("*.DBF").empty());
  EXPECT_EQ(FindMatchingFiles("SUB.PRG/*.PRG"), (std::vector<std::string>{"INNER.PRG"}));
  EXPECT_TRUE(FindMatchingFiles("NOFOLDER/*.PRG").empty());
}
