// The totals block and screen at the end of the run, and the elapsed time.
#include "run/totals.h"

#include "common/progress.h"
#include "common/run_services.h"
#include "common/status_rows.h"
#include "common/time_texts.h"
#include "platform/format.h"
#include "run/overflow_files.h"
#include "state/overflow_names.h"
#include "state/run_state.h"

namespace {

bool AnyIndexOn(const RunOptions& o) {
  return o.indexAlpha || o.indexNumeric || o.indexBoth;
}

// A number with its unit, singular for 1, as the elapsed time shows it.
std::string TimePart(int n, const char* one, const char* many) {
  // The width of 2 pads one digit with a blank, so 5 gives " 5 Seconds" and 45 gives "45 Seconds".
  return FormatInt(n, 2) + (n == 1 ? one : many);
}

// One line of the totals block: the label, then the number.
void TotalLine(RunState& rs, std::string_view label, const std::string& value) {
  TextWrite(rs.files.listingFile, label);
  TextWriteLine(rs.files.listingFile, value);
  // The map gets the label cut before its colon, with its blanks kept, and the number still
  // padded.
  if (rs.map.on) MapTotal(rs.map, label.substr(0, label.find(':')), value);
}

void WriteFileTotals(RunState& rs) {
  TextWriter& out = rs.files.listingFile;
  const RunCounters& n = rs.counters;
  const RunOptions& o = rs.options;
  TextWriteLine(out);
  TextWriteLine(out);
  TextWriteLine(out, "            Totals:");
  // One index flag is enough for these two counts; the two variable counts depend on the cross
  // reference instead.
  if (AnyIndexOn(o)) {
    TotalLine(rs, "     Number Include Files      : ", FormatInt(n.includeCount, 5));
    TotalLine(rs, "     Total Number Procedures   : ", FormatInt(n.procedureCount, 5));
  }
  if (o.crossReferenceOn) {
    TotalLine(rs, "     Total Different Variables : ", FormatInt(n.distinctVariables, 5));
    TotalLine(rs, "     Total Variables Used      : ", FormatInt(n.variableUses, 5));
  }
  TotalLine(rs, "     Total Lines Processed     : ", FormatCount(n.listingLineCount, 5));
  if (!o.suppressPaging && o.crossReferenceOn)
    TotalLine(rs, "     Cross Reference Pages     : ", FormatInt(rs.page.xrefPage, 5));
  if (!o.suppressPaging)
    TotalLine(rs, "     Total Pages in Listing    : ", FormatInt(rs.page.listingPage, 5));
}

// Rows follow one another from row 8, so a line left out moves the later ones up: without the
// cross reference the page count stands on row 9, not 10.
void ShowScreenTotals(RunState& rs) {
  Console& console = rs.machine.console;
  const RunCounters& n = rs.counters;
  const RunOptions& o = rs.options;
  ConsoleGotoXY(console, 1, 8);
  if (AnyIndexOn(o))
    ConsoleWriteLine(console,
                     " Number Include Files      : " + FormatInt(n.includeCount, 5) +
                         "     Total Lines Processed   : " + FormatCount(n.listingLineCount, 5));
  else
    ConsoleWriteLine(console, "                         Total Lines Processed  : " +
                                  FormatCount(n.listingLineCount, 5));
  if (o.crossReferenceOn)
    ConsoleWriteLine(console, " Total Different Variables : " + FormatInt(n.distinctVariables, 5) +
                                  "     Total Variables Used    : " + FormatInt(n.variableUses, 5));
  if (o.suppressPaging) return;
  if (o.crossReferenceOn)
    ConsoleWriteLine(console,
                     " Cross Reference Pages     : " + FormatInt(rs.page.xrefPage, 5) +
                         "     Total Pages in Listing  : " + FormatInt(rs.page.listingPage, 5));
  else
    ConsoleWriteLine(console, "                         Total Pages in Listing : " +
                                  FormatInt(rs.page.listingPage, 5));
}

}  // namespace

// The time since the start of the run, modulo a day, in words; empty under one second.
std::string ElapsedText(RunState& rs) {
  ClockTime now = ReadClock(rs.machine.clock);
  // The added 23 hours, 59 minutes and 60 seconds make exactly one day, so no difference is
  // negative even across midnight. Start 23:59:50 and now 0:00:10 give 0, 0 and 20, which is 20
  // seconds.
  int h = now.hour + 23 - rs.counters.startHour;
  int m = now.minute + 59 - rs.counters.startMinute;
  int s = now.second + 60 - rs.counters.startSecond;
  // Seconds carry first, because their carry can push the minutes over 59, and that can push the
  // hours over 23. Equal times give 23, 59 and 60, which roll over to 0, 0 and 0. No sum passes
  // 119, so one subtraction is enough.
  if (s > 59) {
    s -= 60;
    m += 1;
  }
  if (m > 59) {
    m -= 60;
    h += 1;
  }
  if (h > 23) h -= 24;

  std::string text;
  // Parts that are zero are left out. The hour and minute parts bring their own closing blank, so
  // a whole hour reads " 1 Hour " with a blank at the end.
  if (h > 0) text += TimePart(h, " Hour ", " Hours ");
  if (m > 0) text += TimePart(m, " Minute ", " Minutes ");
  if (s > 0) text += TimePart(s, " Second", " Seconds");
  return text;
}

void WriteTotals(RunState& rs) {
  Console& console = rs.machine.console;
  // The mode switch comes first because it clears the screen; the colors set after it then apply
  // to the totals, white on blue.
  ConsoleTextMode(console, rs.screen.savedScreenMode);
  ConsoleTextColor(console, 15);
  ConsoleTextBackground(console, 1);

  WriteFileTotals(rs);
  ShowScreenTotals(rs);
  CloseOverflowFiles(rs);
  rs.progress->Tone();

  CenterText(
      rs, 13,
      "Input File " + rs.names.inputName.str() + "   Output File " + rs.names.outputName.str());
  // The clock is read once here, so the screen and the output show the same time.
  std::string timeLine = "Time Taken to Process this file:  " + ElapsedText(rs);
  CenterText(rs, 15, timeLine);
  TextWriteLine(rs.files.listingFile, Blanks(9) + timeLine);
  // The page break is the last thing written, so the output ends with a form feed after the time
  // line.
  TextWritePageBreak(rs.files.listingFile);
  // The input is normally closed already. The output's close writes its last buffered bytes,
  // so a failure there is a write failure of the totals and is reported, not ignored.
  CloseTextReader(rs.files.sourceFile);
  CloseTextWriter(rs.files.listingFile);

  ConsoleGotoXY(console, 40, 17);
  ConsoleWrite(console, "Have a good day!");
  ConsoleGotoXY(console, 50, 19);
  ConsoleWrite(console, "Quillon 1.0, for dBASE folk");  // ends before column 80
  ConsoleGotoXY(console, 1, 24);

  // The saved attribute holds the text color in its low four bits and the background in the three
  // above: 0x1F gives 15 and 1. The top bit is dropped.
  ConsoleTextColor(console, rs.screen.savedTextAttr & 0x0f);
  ConsoleTextBackground(console, (rs.screen.savedTextAttr >> 4) & 0x07);
  rs.machine.terminal.printScreenAtExit = true;
}
