// The two fixed screens that open a run, the banner and the processing screen, and the key
// choice of the prompts and the menu.
#include "screen/screen_helpers.h"

#include "platform/format.h"
#include "platform/io_error.h"
#include "state/run_state.h"

namespace {

// The distribution notice of the processing screen: 23 lines written from row 24, so that the
// scrolling leaves them on rows 1 to 22. The heading has 81 characters: its last one, a blank,
// wraps to row 2 under the title bar.
const char* const kNotice[] = {
    "     Quillon  -  cross reference and listing formatter for dBASE III and IV      ",
    "    ******************************* Quillon *******************************",
    "    *                                                                     *",
    "    *  Quillon reads a dBASE program and the programs and procedure files *",
    "    *  that it calls, and writes one listing of them all: numbered lines, *",
    "    *  keywords in capitals, bars joining the start and the end of every  *",
    "    *  block, long lines broken at the width you chose.                   *",
    "    *                                                                     *",
    "    *  After the listing come the cross reference of every variable with  *",
    "    *  the lines that use it, the indexes of procedures, functions and    *",
    "    *  called files, and the totals of the run.                           *",
    "    *                                                                     *",
    "    *  You may copy and share this program freely, as long as it stays    *",
    "    *  whole and unchanged and nobody is charged for it.                  *",
    "    *                                                                     *",
    "    *                                                                     *",
    "    ********************************************************* Version 1.0 *",
    "",
    "                 Thank you for using Quillon. Happy listing!",
    "",
    "                                             The Quillon developers",
    "",
    "",
};
// Taken from the array, so the loop follows when lines are added; the starting row and the rows
// below rely on there being 23.
constexpr int kNoticeLines = sizeof kNotice / sizeof kNotice[0];

// Exactly 80 characters with its blanks, so that the bar's colours fill the whole row.
const char kTitleBar[] =
    "              dBASE III Cross Referencer and Listing Formatter                  ";

}  // namespace

// The window is set to the full screen before clearing, so that rows 2 to 4 count from the top of
// the screen. The closing line end leaves the cursor at the start of row 5, under the banner.
void ShowBanner(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleWindow(console, 1, 1, kScreenColumns, kScreenRows);
  ConsoleClearScreen(console);
  CenterText(rs, 2, "dBASE III Debugger/Xref/Listing Formatter - Quillon a");
  CenterText(rs, 3, "Cross references, indexes and block-drawn listings of .PRG files");
  CenterText(rs, 4, "Rebuilt for the terminals of today");
  ConsoleWriteLine(console);
  Delay(rs.machine, 50);
}

// The order matters: the notice scrolls the screen, so the title bar and the status rows can only
// be drawn after it.
void ShowProcessingScreen(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleWindow(console, 1, 1, kScreenColumns, kScreenRows);
  ConsoleClearScreen(console);
  ConsoleTextMode(console, 3);
  // Only the low three bits of a background count: 9 gives 1, blue, and the 15 used for the bar
  // gives 7, grey.
  ConsoleTextBackground(console, 9);
  ConsoleTextColor(console, 7);

  // The heading's wrap puts the cursor on row 25, so each of the 23 line ends scrolls one row. The
  // heading goes from row 24 to 1, its wrapped blank from 25 to 2, and the second line ends on row
  // 3.
  ConsoleGotoXY(console, 1, 24);
  for (int line = 0; line < kNoticeLines; ++line) ConsoleWriteLine(console, kNotice[line]);

  // The colours set here stay on for all the status texts below and for whatever is written after
  // this screen.
  ConsoleGotoXY(console, 1, 2);
  ConsoleTextColor(console, 0);
  ConsoleTextBackground(console, 15);
  ConsoleWrite(console, kTitleBar);

  ConsoleGotoXY(console, kEscapeHintColumn, kNoticeRow);
  ConsoleWrite(console, "Press Escape to end program");
  ConsoleGotoXY(console, 1, kNamesRow);
  ConsoleWrite(console, "Input File Name: " + rs.names.inputName.str());
  ConsoleGotoXY(console, kOutputNameColumn, kNamesRow);
  // Padding to 12 makes the text 18 + 12 = 30 characters, which from column 51 ends at column 80.
  ConsoleWrite(console, "Output File Name: " + PadLeft(rs.names.outputName.view(), 12));
  // An empty title leaves this part of the row blank. A title starts at column 10 and has 17
  // characters before it reaches the Escape hint at column 27.
  if (!rs.dialect->title.empty()) {
    ConsoleGotoXY(console, 1, kNoticeRow);
    ConsoleWrite(console, "Dialect: ");
    ConsoleWrite(console, rs.dialect->title);
  }
  // The cursor is left on the step row.
  ConsoleGotoXY(console, kRestColumn, kStepRow);
}

// Keys outside `choices` are dropped and the wait goes on. `choices` must hold capitals, because
// the key is upper-cased before it is looked up. Callers have to handle 0 as giving up, not as an
// answer.
uint8_t ReadChoice(RunState& rs, std::string_view choices) {
  for (;;) {
    uint8_t key = UpcaseAscii(ReadTypedKey(rs.machine));
    // Tested before `choices`, so ESC ends the wait whatever the caller accepts.
    if (key == kEsc) {
      rs.flags.abortRequested = true;
      return 0;
    }
    if (choices.find(char(key)) != std::string_view::npos) return key;
  }
}
