// Tests of the options menu: the screen, every key's prompt and the set-up codes after X.
#include "screen/options_menu.h"

#include <gtest/gtest.h>

#include "state/run_state.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

namespace {

// The listing is opened in the constructor because X writes the set-up codes to it. Run closes it
// to get the bytes back, so a test needs a new MenuRun for a second run.
struct MenuRun : ScreenFixture {
  MenuRun() { OpenListing(*rs); }
  // Runs the menu on the keys; returns the output's first bytes.
  std::string Run(std::string_view keys) {
    Keys(keys);
    RunOptionsMenu(*rs);
    return CloseListing(*rs);
  }
  RunOptions& options() { return rs->options; }
};

// Covers the defaults: compressed print on and 60 lines, which is not above 66, so the compressed
// code and the sixth spacing are expected.
TEST(RunOptionsMenu, XAtOnceWritesCompressedAndSixthSpacing) {
  MenuRun menu;
  // The literal is split because a hex escape takes in every hex digit that follows: "\x1b2" would
  // be read as one escape and not as ESC and "2".
  EXPECT_EQ(menu.Run("X"),
            "\x0f\x1b"
            "2");
  EXPECT_FALSE(menu.rs->flags.abortRequested);
  EXPECT_EQ(menu.options().pageLength, 60);
}

// N turns compressed print off and no printer was chosen, so the reset takes the place of the
// compressed code. The lower-case keys also check the change to upper case.
TEST(RunOptionsMenu, NormalPrintWithBuiltInStringsResetsThePrinter) {
  MenuRun menu;
  EXPECT_EQ(menu.Run("nx"),
            "\x1b@\x1b"
            "2");
  EXPECT_FALSE(menu.options().compressedPrint);
}

// The L before ESC stays in the options, but FinishOptions is never reached and the output stays
// empty.
TEST(RunOptionsMenu, EscEndsTheRunWithNothingWritten) {
  MenuRun menu;
  EXPECT_EQ(menu.Run("L\x1b"), "");
  EXPECT_TRUE(menu.rs->flags.abortRequested);
  EXPECT_FALSE(menu.options().listingOn);
}

// The screen can be checked after the run because the menu is drawn once more after X.
TEST(RunOptionsMenu, ScreenShowsHelpAndSettings) {
  MenuRun menu;
  menu.Run("X");
  EXPECT_EQ(menu.RowPart(2, 13, 53), "dBASE III Debugger/Xref/Listing Formatter - Quillon a");
  EXPECT_EQ(menu.WindowRow(1).substr(0, 10), " Options: ");
  EXPECT_EQ(menu.WindowRow(2).substr(0, 35), "On    L -  - Produce Source Listing");
  EXPECT_EQ(menu.WindowRow(3).substr(0, 31), "Off      U - Underline keywords");
  EXPECT_EQ(menu.WindowRow(6).substr(0, 12), " |       F -");
  EXPECT_EQ(menu.WindowRow(7).substr(0, 12), "Paged    S -");
  EXPECT_EQ(menu.WindowRow(9).substr(0, 9), "Both  B -");
  EXPECT_EQ(menu.WindowRow(10).substr(0, 51),
            "             Functions, Procedures & Includes files");
  EXPECT_EQ(menu.WindowRow(11).substr(0, 9), "130   W -");
  EXPECT_EQ(menu.WindowRow(13).substr(0, 12), "Cmprs    N -");
  EXPECT_EQ(menu.WindowRow(14),
            "Def.  P -  - Assign command sequences for your printer (default is Epson)       ");
  EXPECT_EQ(menu.WindowRow(15).substr(0, 9), " 60   T -");
  EXPECT_EQ(menu.WindowRow(16).substr(0, 9), "Def   O -");
  EXPECT_EQ(menu.WindowRow(17).substr(0, 9), "Expd  E -");
  EXPECT_EQ(menu.WindowRow(18).substr(0, 35), "      X -  - eXecute your Commands:");
  EXPECT_EQ(menu.WindowRow(19).substr(0, 73),
            "Enter options L - U - C - H - F - S - R - B - W - N - P - T - O - E - X :");
  EXPECT_EQ(menu.WindowRow(20).substr(0, 9), "Options: ");
  Console& c = menu.rs->machine.console;
  // Attributes are read at screen positions: window row 2 is screen row 7, and window row 20 is
  // screen row 25. Blue background 1 and white 15 give 1 * 16 + 15 = 0x1F.
  EXPECT_EQ(ConsoleAttrAt(c, 1, 7), 0x1F);   // setting: white on blue
  EXPECT_EQ(ConsoleAttrAt(c, 10, 7), 0x07);  // help: light grey on black
  EXPECT_EQ(ConsoleAttrAt(c, 1, 25), 0x1F);
  // "Options: " has nine characters from column 1, so the cursor waits in column 10.
  EXPECT_EQ(ConsoleWhereX(c), 10);
  EXPECT_EQ(ConsoleWhereY(c), 20);
}

// Presses each plain toggle but N once, so the expected values are the opposites of the defaults.
TEST(RunOptionsMenu, TogglesAndOffSettings) {
  MenuRun menu;
  menu.Run("luchsrex");
  RunOptions& o = menu.options();
  EXPECT_FALSE(o.listingOn);
  EXPECT_TRUE(o.underlineKeywords);
  EXPECT_FALSE(o.capitalizeKeywords);
  EXPECT_TRUE(o.highlightKeywords);
  EXPECT_TRUE(o.suppressPaging);
  EXPECT_FALSE(o.crossReferenceOn);
  EXPECT_FALSE(o.expandFiles);
  EXPECT_EQ(menu.WindowRow(2).substr(0, 4), "Off ");
  EXPECT_EQ(menu.WindowRow(7).substr(0, 10), "No Pages S");
  // The setting for E off is an empty text, so the six blanks of the help line must still be
  // there.
  EXPECT_EQ(menu.WindowRow(17).substr(0, 9), "      E -");
}

// These keys, the blank included, have no case in ActOnKey. The options are compared with a fresh
// RunOptions, so the test holds if the defaults change.
TEST(RunOptionsMenu, OtherKeysChangeNothing) {
  MenuRun menu;
  menu.Run("zq1 X");
  RunOptions defaults;
  RunOptions& o = menu.options();
  EXPECT_EQ(o.listingOn, defaults.listingOn);
  EXPECT_EQ(o.lineWidth, defaults.lineWidth);
  EXPECT_EQ(o.pageLength, defaults.pageLength);
}

TEST(RunOptionsMenu, PageLengthPrompt) {
  struct Case {
    const char* keys;
    int pageLength;
    bool suppressPaging;
    std::string setUp;
  };
  // S and N need no Enter, so X follows directly. In "T6N" the N ends the entry too, and the Enter
  // after it goes to the menu, which ignores it. 66 and 67 are the two sides of the spacing limit.
  const Case cases[] = {
      {"TSX", 60, false,
       "\x0f\x1b"
       "2"},
      {"T90\rX", 90, false,
       "\x0f\x1b"
       "0"},
      {"T0\rX", 0, true,
       "\x0f\x1b"
       "2"},
      {"TNX", 82, false,
       "\x0f\x1b"
       "0"},
      {"T\rX", 60, false,
       "\x0f\x1b"
       "2"},
      {"T6N\rX", 60, false,
       "\x0f\x1b"
       "2"},  // a letter after digits: unchanged
      {"T32768\rX", 60, false,
       "\x0f\x1b"
       "2"},  // too large for the page counter: refused
      {"T32767\rX", 32767, false,
       "\x0f\x1b"
       "0"},
      {"T66\rX", 66, false,
       "\x0f\x1b"
       "2"},
      {"T67\rX", 67, false,
       "\x0f\x1b"
       "0"},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    EXPECT_EQ(menu.Run(c.keys), c.setUp) << c.keys;
    EXPECT_EQ(menu.options().pageLength, c.pageLength) << c.keys;
    EXPECT_EQ(menu.options().suppressPaging, c.suppressPaging) << c.keys;
  }
}

// The text is visible only while the prompt is open, since the menu is redrawn after it. Positions
// in the row string count from 0: 32 characters centred in 80 start at column 24, which is index
// 23.
TEST(RunOptionsMenu, PageLengthPromptText) {
  MenuRun menu;
  menu.Run("T");  // the keys end inside the prompt
  EXPECT_EQ(menu.WindowRow(15).substr(1, 75),
            "S = 60 (Standard)  N = 82 (Narrow)  0 = No page breaks  1 - 255 = No. Lines");
  EXPECT_EQ(menu.WindowRow(14).substr(23, 32), "Input number of lines per page: ");
}

TEST(RunOptionsMenu, WidthPrompt) {
  struct Case {
    const char* keys;
    int width;
  };
  // 130 is the default and marks the refused entries: nothing typed, 0, a letter after digits, and
  // 40000, which is above 32767. 300 is accepted, and in "Wab7" the two letters are skipped.
  const Case cases[] = {
      {"WNX", 78},      {"WWX", 132},     {"W100\rX", 100},   {"W\rX", 130},  {"W0\rX", 130},
      {"W12N\rX", 130}, {"W300\rX", 300}, {"W40000\rX", 130}, {"Wab7\rX", 7},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.Run(c.keys);
    EXPECT_EQ(menu.options().lineWidth, c.width) << c.keys;
  }
}

// The question is 46 characters long, and the two echoed digits directly behind it make the 48
// compared here.
TEST(RunOptionsMenu, WidthPromptText) {
  MenuRun menu;
  menu.Run("W12");
  EXPECT_EQ(menu.WindowRow(12).substr(9, 59),
            "N = 78 characters W = 132 characters   1 - 255 line lengths");
  EXPECT_EQ(menu.WindowRow(11).substr(16, 48), "Input maximum number of characters per line:  12");
}

TEST(RunOptionsMenu, IndexChoice) {
  struct Case {
    const char* keys;
    bool alpha, numeric, both;
    const char* shown;
  };
  // In "BzBX" the first B opens the prompt, z is not among its answers and is skipped, and the
  // second B is the choice.
  const Case cases[] = {
      {"BOX", false, false, false, "None"},
      {"BAX", true, false, false, "Alpha"},
      {"BnX", false, true, false, "Num  "},
      {"BzBX", false, false, true, "Both"},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.Run(c.keys);
    RunOptions& o = menu.options();
    EXPECT_EQ(o.indexAlpha, c.alpha) << c.keys;
    EXPECT_EQ(o.indexNumeric, c.numeric) << c.keys;
    EXPECT_EQ(o.indexBoth, c.both) << c.keys;
    // Only as many characters as the expected text has are compared, because the help line follows
    // in the same row.
    EXPECT_EQ(menu.WindowRow(9).substr(0, std::string(c.shown).size()), c.shown) << c.keys;
  }
}

TEST(RunOptionsMenu, FormatCharacter) {
  struct Case {
    const char* keys;
    bool on;
    uint8_t ch;
    int pageLength;
  };
  // The line character is 179, above 126, so 60 lines become 54, 82 become 74 and 66 become 60. In
  // "F9F2" the 9 and the second F are skipped by the open prompt. ESC after F3 puts "|" back, so
  // the length stays 60 and the run goes on to X.
  const Case cases[] = {
      {"F0X", false, '|', 60},       {"F1X", true, '|', 60},      {"F2X", true, 179, 54},
      {"F3#X", true, '#', 60},       {"F3\x01X", true, 1, 60},    {"F2F3\x1bX", true, '|', 60},
      {"F9F2T82\rX", true, 179, 74}, {"F2T66\rX", true, 179, 60},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.Run(c.keys);
    EXPECT_EQ(menu.options().formattingOn, c.on) << c.keys;
    EXPECT_EQ(menu.options().formatChar, c.ch) << c.keys;
    EXPECT_EQ(menu.options().pageLength, c.pageLength) << c.keys;
  }
}

TEST(RunOptionsMenu, FormatBarAboveCodeSixtySixKeepsItsSpacing) {
  MenuRun menu;
  // 70 lines choose the 1/8-inch spacing before the bar shortens the page to 63.
  EXPECT_EQ(menu.Run("F2T70\rX"),
            "\x0f\x1b"
            "0");
  EXPECT_EQ(menu.options().pageLength, 63);
}

TEST(RunOptionsMenu, FormatMenuText) {
  MenuRun menu;
  menu.Run("F");
  EXPECT_EQ(menu.WindowRow(8).substr(25, 27), "0 = No Formatting          ");
  EXPECT_EQ(menu.WindowRow(9).substr(25, 27), "1 = Format Character is \"|\"");
  // 0xb3 is 179, the same byte that choice 2 stores.
  EXPECT_EQ(menu.WindowRow(10).substr(25, 27), "2 = Format Character is \"\xb3\"");
  EXPECT_EQ(menu.WindowRow(14).substr(24, 30), "Input your choice  [0 .. 3]  :");
}

TEST(RunOptionsMenu, OverflowPaths) {
  struct Case {
    const char* keys;
    const char* vars;
    const char* inc;
    const char* proc;
    bool set;
  };
  // The three answers are for variables, includes and procedures, in that order. "D:\" already
  // ends in a separator and is kept as it is; three empty answers leave the flag unset.
  const Case cases[] = {
      {"OB\r\r\rX", "B:VellVars.Add", "VellInc.Add", "VellProc.Add", true},
      {"OC:\\TMP\rAB\r/tmp/x\rX", "C:\\TMP\\VellVars.Add", "A:VellInc.Add", "/tmp/x/VellProc.Add",
       true},
      {"O\r\r\rX", "VellVars.Add", "VellInc.Add", "VellProc.Add", false},
      {"O\r\rD:\\\rX", "VellVars.Add", "VellInc.Add", "D:\\VellProc.Add", true},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.Run(c.keys);
    EXPECT_EQ(menu.rs->names.varOverflowName.str(), c.vars) << c.keys;
    EXPECT_EQ(menu.rs->names.incOverflowName.str(), c.inc) << c.keys;
    EXPECT_EQ(menu.rs->names.procOverflowName.str(), c.proc) << c.keys;
    EXPECT_EQ(menu.options().overflowPathSet, c.set) << c.keys;
  }
}

// The second O is answered with three empty lines: the names go back to the current folder, while
// the flag and the "Set" on the menu remain.
TEST(RunOptionsMenu, OverflowFlagStaysSet) {
  MenuRun menu;
  menu.Run("OB\r\r\rO\r\r\rX");
  EXPECT_TRUE(menu.options().overflowPathSet);
  EXPECT_EQ(menu.rs->names.varOverflowName.str(), "VellVars.Add");
  EXPECT_EQ(menu.WindowRow(16).substr(0, 4), "Set ");
}

TEST(RunOptionsMenu, PrinterChoiceSetsTheCodesAfterX) {
  MenuRun menu;
  // Seven lines of codes and then the printer's name, in the order ReadPrinterDefinition reads
  // them. The fifth line, 29, is the compressed code 0x1d; the seventh, 27 and 54, is the sixth
  // spacing used for 60 lines.
  WriteFileBytes("Oki.Def",
                 "27,72\r\n27,73\r\n27,45,49\r\n27,45,48\r\n29\r\n27,56\r\n27,54\r\nOki\r\n");
  std::string setUp = menu.Run("P2NX");
  EXPECT_EQ(setUp, "\x1d\x1b\x36");  // printer set: compressed codes even with normal print
  EXPECT_EQ(menu.WindowRow(14).substr(0, 4), "Set ");
  EXPECT_NE(menu.WindowRow(14).find("(default is Oki)"), std::string::npos);
}

// N answers the question about a file here and is not the menu's N. ChoosePrinter has already
// emptied the code strings and set printerSet, so X writes empty strings instead of the reset.
TEST(RunOptionsMenu, OtherPrinterFileAnsweredNoWritesNoCodes) {
  MenuRun menu;
  EXPECT_EQ(menu.Run("P5NX"), "");
  EXPECT_TRUE(menu.options().printerSet);
}

}  // namespace
