// Tests of the code lists, the definition files and the printer menu.
#include "screen/printer_definitions.h"

#include <gtest/gtest.h>

#include "state/run_state.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

namespace {

// Each case is a whole line with the bytes it must give. Fields are counted by commas, so an empty
// line has one field and "27,," has three; an empty field gives a 0 byte. A bad field does not
// stop the rest: "x1,2" gives 0 and then 2. Expected values holding a zero byte are built with a
// length, because a plain literal would end at the zero.
TEST(ParseCodeList, Fields) {
  struct Case {
    std::string line;
    std::string bytes;
  };
  const Case cases[] = {
      {"27,71", "\x1bG"},
      {"27 , 45 , 1", std::string("\0-\1", 3)},  // "27 " is invalid; " 45" is cut at three
      {"1234", "{"},                             // cut to 123
      {"300", ","},                              // 300 - 256 = 44
      {"-1", "\xff"},
      {"$1B", "\x1b"},
      {"", std::string(1, '\0')},
      {"27,,", std::string("\x1b\0\0", 3)},
      {"x1,2", std::string("\0\2", 2)},
      {"+7", "\7"},
  };
  // The line is printed on failure, since the bytes themselves are mostly unprintable.
  for (const Case& c : cases) EXPECT_EQ(ParseCodeList(c.line).str(), c.bytes) << c.line;
}

// 63 fields of four characters and a last one of three make 252 + 3 = 255, the most a
// ShortString<255> holds. The last field has no comma after it and must still give the 64th byte;
// at() counts from 1.
TEST(ParseCodeList, LongLineKeepsItsLastField) {
  std::string line;
  for (int i = 0; i < 63; ++i) line += "100,";
  line += "200";  // 255 characters
  ASSERT_EQ(line.size(), 255u);
  ShortString<255> bytes = ParseCodeList(line);
  ASSERT_EQ(bytes.length(), 64);
  EXPECT_EQ(bytes.at(64), 200);
}

// The line order is fixed: highlight on and off, underline on and off, compressed, eighth and
// sixth spacing, then the name. Digits sent to the printer stand as character codes, so 27,45,49
// is ESC, "-" and "1".
const char kOkiFile[] =
    "27,72\r\n27,73\r\n27,45,49\r\n27,45,48\r\n29\r\n27,56\r\n27,54\r\nOkidata 92 printer\r\n";

void CheckOkiProfile(const PrinterProfile& p) {
  EXPECT_EQ(p.highlightOn.str(), "\x1bH");
  EXPECT_EQ(p.highlightOff.str(), "\x1bI");
  EXPECT_EQ(p.underlineOn.str(), "\x1b-1");
  EXPECT_EQ(p.underlineOff.str(), "\x1b-0");
  EXPECT_EQ(p.compressedOn.str(), "\x1d");
  // The digit is written as \x38 because a hex escape takes every hex digit after it: "\x1b8"
  // would be read as one escape.
  EXPECT_EQ(p.spacingEighth.str(), "\x1b\x38");
  EXPECT_EQ(p.spacingSixth.str(), "\x1b\x36");
  // The name is cut to its first 14 characters.
  EXPECT_EQ(p.printerName.str(), "Okidata 92 pri");
}

// The second reading must replace the first one's codes, not add to them.
TEST(ReadPrinterDefinition, ReadsTheEightLinesTwiceAlike) {
  TempDir dir;
  auto rs = NewRunState();
  WriteFileBytes("MINE.DEF", kOkiFile);
  ReadPrinterDefinition(*rs, "MINE.DEF");
  CheckOkiProfile(rs->printer);
  ReadPrinterDefinition(*rs, "MINE.DEF");
  CheckOkiProfile(rs->printer);
}

// Ctrl-Z ends the text, so the second line is 27,70 and the 99 is not read. The literal is split
// there to keep the 99 out of the \x1a escape. The lines that are not there read as empty: each
// code becomes a single 0 byte and the name stays empty.
TEST(ReadPrinterDefinition, ShortFileLfLinesAndCtrlZ) {
  TempDir dir;
  auto rs = NewRunState();
  WriteFileBytes("SHORT.DEF",
                 " 27, 69\n27,70\x1a"
                 "99\n");
  ReadPrinterDefinition(*rs, "SHORT.DEF");
  const PrinterProfile& p = rs->printer;
  EXPECT_EQ(p.highlightOn.str(), "\x1b\x45");
  EXPECT_EQ(p.highlightOff.str(), "\x1b\x46");
  EXPECT_EQ(p.underlineOn.str(), std::string(1, '\0'));
  EXPECT_EQ(p.spacingSixth.str(), std::string(1, '\0'));
  EXPECT_EQ(p.printerName.str(), "");
}

// A direct read of a missing file keeps the codes already in the profile, unlike the menu's choice
// 2, which empties them.
TEST(ReadPrinterDefinition, MissingFileLeavesTheProfile) {
  TempDir dir;
  auto rs = NewRunState();
  ReadPrinterDefinition(*rs, "NONE.DEF");
  EXPECT_EQ(rs->printer.highlightOn.str(), "\x1bG");
  EXPECT_NE(ConsoleRowText(rs->machine.console, 1).find("That file is not built yet."),
            std::string::npos);
}

// The keys are queued before the menu starts, because ChoosePrinter reads them within the call.
struct PrinterMenu : ScreenFixture {
  void Choose(std::string_view keys) {
    Keys(keys);
    ChoosePrinter(*rs);
  }
};

// The file is written before the menu is drawn, since the rows tell which files exist at that
// moment.
TEST(ChoosePrinter, ShowsWhichFilesAreAvailable) {
  PrinterMenu menu;
  WriteFileBytes("Oki.Def", kOkiFile);
  menu.Choose("E");
  EXPECT_EQ(menu.WindowRow(3).substr(0, 37), "2 - Okidata Printers        Available");
  EXPECT_EQ(menu.WindowRow(4).substr(0, 41), "3 - Tandy DMP 2100          Not Available");
  EXPECT_EQ(menu.WindowRow(5).substr(0, 41), "4 - Nec                     Not Available");
  EXPECT_EQ(menu.WindowRow(1).substr(8, 8), "E = Exit");
  EXPECT_EQ(menu.WindowRow(11).substr(0, 24), "1 - 2 - 3 - 4 - 5 - E: E");
  EXPECT_FALSE(menu.rs->options.printerSet);
}

TEST(ChoosePrinter, ChoiceTwoLoadsOkiDef) {
  PrinterMenu menu;
  WriteFileBytes("Oki.Def", kOkiFile);
  menu.Choose("2");
  EXPECT_TRUE(menu.rs->options.printerSet);
  CheckOkiProfile(menu.rs->printer);
}

// The choice counts even though the file is missing: printerSet is set and the codes are emptied,
// while the name keeps its former value.
TEST(ChoosePrinter, MissingFileEmptiesTheCodes) {
  PrinterMenu menu;
  menu.Choose("2");
  EXPECT_TRUE(menu.rs->options.printerSet);
  EXPECT_EQ(menu.rs->printer.highlightOn.str(), "");
  EXPECT_EQ(menu.rs->printer.compressedOn.str(), "");
  EXPECT_EQ(menu.rs->printer.printerName.str(), "Epson");
  EXPECT_NE(menu.WindowRow(11).find("That file is not built yet."), std::string::npos);
}

// The keys all follow the same prompt, x as a capital, and none of them touches the profile.
TEST(ChoosePrinter, SixToNineAreEchoedAndIgnored) {
  PrinterMenu menu;
  menu.Choose("6789x");
  EXPECT_EQ(menu.WindowRow(11).substr(0, 28), "1 - 2 - 3 - 4 - 5 - E: 6789X");
  EXPECT_FALSE(menu.rs->options.printerSet);
  EXPECT_EQ(menu.rs->printer.highlightOn.str(), "\x1bG");
}

TEST(ChoosePrinter, OneKeepsTheProfile) {
  PrinterMenu menu;
  menu.Choose("1");
  EXPECT_FALSE(menu.rs->options.printerSet);
  EXPECT_EQ(menu.rs->printer.compressedOn.str(), "\x0f");
}

// The q is neither Y nor N: it is echoed and the question keeps waiting for the n. Answering no
// empties all seven codes and still sets printerSet.
TEST(ChoosePrinter, OtherFileAnsweredNo) {
  PrinterMenu menu;
  menu.Choose("5qn");
  EXPECT_TRUE(menu.rs->options.printerSet);
  const PrinterProfile& p = menu.rs->printer;
  for (const auto* s : {&p.highlightOn, &p.highlightOff, &p.underlineOn, &p.underlineOff,
                        &p.compressedOn, &p.spacingEighth, &p.spacingSixth})
    EXPECT_TRUE(s->empty());
  EXPECT_EQ(menu.WindowRow(2).substr(36, 5), "Other");
  EXPECT_EQ(menu.WindowRow(3).substr(0, 52),
            "Are your printer defaults in a file?  [ Y or N ]  QN");
}

TEST(ChoosePrinter, OtherFileByName) {
  PrinterMenu menu;
  WriteFileBytes("my.def", kOkiFile);
  // Each round is 5, y, the name and Enter; the second 5 is taken by the restarted menu.
  menu.Choose("5ygone.def\r5ymy.def\r");  // a missing name starts the menu again
  CheckOkiProfile(menu.rs->printer);
}

}  // namespace
