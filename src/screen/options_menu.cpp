// The options menu: a help line and the current setting for every option, a prompt per key,
// and, when the menu ends with X, the printer set-up codes at the start of the output.
#include "screen/options_menu.h"

#include "platform/format.h"
#include "screen/printer_definitions.h"
#include "screen/screen_helpers.h"
#include "state/run_state.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kPlainBar = 124;
constexpr uint8_t kLineBar = 179;  // the single vertical line of code page 437
// Upper limit for ReadNumber: 32767 is accepted and 32768 refused. No lower limit is needed there,
// because a minus sign can't be typed at the prompts.
constexpr long kLargestNumber = 32767;

// One entry per window row, starting at row 1. ShowSettings writes its values at fixed row numbers
// into the blanks on the left, so adding, removing or moving a line here means changing the rows
// there, and kPrinterHelpRow if the null entry shifts.
const char* const kHelpLines[] = {
    " Options: ",
    "      L -  - Produce Source Listing",
    "         U - Underline keywords",
    "         C - Capitalize keywords",
    "         H - HighLight keywords",
    "         F - Formatting - Draws vertical bar (|) from Begin to End, Case to End",
    "         S - Suppress Page Headings and Page Numbering and Pagination.",
    "      R -  - Produce Cross Reference Listing",
    "      B -  - Produce both Numeric & Alphabetic listing or No listing of",
    "             Functions, Procedures & Includes files",
    "      W -  - Width of each line in listing (lengths are 1 thru 255 characters)",
    "             Set Standard Line Length of 78, 132 or to SET Line Length.",
    "         N - Normal or Compressed characters",
    nullptr,  // the printer line names the printer
    "      T -  - Length of each page, 0 through 255 lines per page",
    "      O -  - Set Drive/Path for Over Flow files (default is current drive/path",
    "      E -  - Expand Procedure and Other files in listing",
    "      X -  - eXecute your Commands: ",
};
// Row of the null entry, counted from 1 (index 13 of kHelpLines). ShowOptionsHelp has to build its
// own text there, since a null pointer can't be written as a line.
constexpr int kPrinterHelpRow = 14;

const char* OnOff(bool on) {
  return on ? "On" : "Off";
}

// The flags are tested in this order, so indexBoth wins if more than one is set.
std::string IndexSetting(const RunOptions& o) {
  if (o.indexBoth) return "Both";
  if (o.indexAlpha) return "Alpha";
  if (o.indexNumeric) return "Num  ";
  return "None";
}

// The blanks around the character make the setting three columns wide, the same as "Off".
std::string FormatSetting(const RunOptions& o) {
  if (!o.formattingOn) return "Off";
  return std::string(" ") + char(o.formatChar) + " ";
}

// Column comes before row, and both count from the corner of the current window: under
// ShowOptionsMenu, row 1 is screen row 6.
void WriteAt(RunState& rs, int column, int row, std::string_view text) {
  ConsoleGotoXY(rs.machine.console, column, row);
  ConsoleWrite(rs.machine.console, text);
}

// Nothing is cleared here, so ShowOptionsHelp must have drawn the rows first: with E off the text
// is empty, and the blanks of the help line are what shows. Rows 10 and 12 continue the line above
// them and have no setting.
void ShowSettings(RunState& rs) {
  const RunOptions& o = rs.options;
  WriteAt(rs, 1, 2, OnOff(o.listingOn));
  WriteAt(rs, 1, 3, OnOff(o.underlineKeywords));
  WriteAt(rs, 1, 4, OnOff(o.capitalizeKeywords));
  WriteAt(rs, 1, 5, OnOff(o.highlightKeywords));
  WriteAt(rs, 1, 6, FormatSetting(o));
  WriteAt(rs, 1, 7, o.suppressPaging ? "No Pages" : "Paged");
  WriteAt(rs, 1, 8, OnOff(o.crossReferenceOn));
  WriteAt(rs, 1, 9, IndexSetting(o));
  WriteAt(rs, 1, 11, FormatInt(o.lineWidth, 3));
  WriteAt(rs, 1, 13, o.compressedPrint ? "Cmprs" : "Norm.");
  WriteAt(rs, 1, 14, o.printerSet ? "Set" : "Def.");
  WriteAt(rs, 1, 15, FormatInt(o.pageLength, 3));
  WriteAt(rs, 1, 16, o.overflowPathSet ? "Set" : "Def");
  WriteAt(rs, 1, 17, o.expandFiles ? "Expd" : "");
}

void WhiteOnBlue(Console& console) {
  ConsoleTextColor(console, 15);
  ConsoleTextBackground(console, 1);
}

void GreyOnBlack(Console& console) {
  ConsoleTextColor(console, 7);
  ConsoleTextBackground(console, 0);
}

void ClearRow(RunState& rs, int row) {
  ConsoleGotoXY(rs.machine.console, 1, row);
  ConsoleClearToEndOfLine(rs.machine.console);
}

// Asks in place, over the text of help row 10, then restores that text in the help colours and
// goes back to the setting colours.
void AskIndexChoice(RunState& rs) {
  Console& console = rs.machine.console;
  WriteAt(rs, 14, 10, "Sort by:  A - Alpha  N - Numerical  B - Both  O - No OutPut: ");
  uint8_t choice = ReadChoice(rs, "ABNO");
  // ESC leaves before the three flags are touched, so the earlier choice stands.
  if (rs.flags.abortRequested) return;
  GreyOnBlack(console);
  ConsoleGotoXY(console, 14, 10);
  ConsoleClearToEndOfLine(console);
  ConsoleWrite(console, "Functions, Procedures & Includes files");
  WhiteOnBlue(console);
  RunOptions& o = rs.options;
  // One answer sets all three flags, so at most one is true afterwards. O matches none of them and
  // clears all three.
  o.indexAlpha = choice == 'A';
  o.indexNumeric = choice == 'N';
  o.indexBoth = choice == 'B';
}

// Reads a number key by key with echo: digits and the two shortcut letters, ending after Enter
// or a letter. A leading letter stands for its preset. True with the value when the text is a
// number that fits a 16-bit signed integer.
bool ReadNumber(RunState& rs, char first, const char* firstValue, char second,
                const char* secondValue, long& value) {
  Line typed;
  // Keys other than digits, the two letters, Enter and ESC are dropped without echo: "ab7" and
  // Enter reads as 7.
  for (;;) {
    uint8_t key = UpcaseAscii(ReadTypedKey(rs.machine));
    if (key == kEsc) {
      rs.flags.abortRequested = true;
      return false;
    }
    bool letter = key == uint8_t(first) || key == uint8_t(second);
    if ((key >= '0' && key <= '9') || letter) {
      typed += char(key);
      ConsoleWrite(rs.machine.console, std::string(1, char(key)));
    }
    // A letter ends the entry without Enter, so after T and S the next key already belongs to the
    // menu.
    if (key == kEnter || letter) break;
  }
  // at(1) is the first character. A preset replaces the text only when its letter came first; "6N"
  // stays as typed, does not parse, and the caller keeps its old value.
  if (typed.at(1) == uint8_t(first)) typed = firstValue;
  if (typed.at(1) == uint8_t(second)) typed = secondValue;
  return ParseInteger(typed, value) && value <= kLargestNumber;
}

// Row 12 is drawn before row 11 so that the cursor ends behind the question, where ReadNumber
// echoes the digits. Empty input, 0 or 40000 leaves the old width in place.
void AskLineWidth(RunState& rs) {
  ClearRow(rs, 12);
  CenterText(rs, 12, "N = 78 characters W = 132 characters   1 - 255 line lengths");
  ClearRow(rs, 11);
  CenterText(rs, 11, "Input maximum number of characters per line:  ");
  long value = 0;
  if (ReadNumber(rs, 'N', "78", 'W', "132", value) && value > 0) rs.options.lineWidth = int(value);
}

// Draws the hint below before the question, as AskLineWidth does, but takes 0 as a valid answer.
void AskPageLength(RunState& rs) {
  ClearRow(rs, 15);
  CenterText(rs, 15, "S = 60 (Standard)  N = 82 (Narrow)  0 = No page breaks  1 - 255 = No. Lines");
  ClearRow(rs, 14);
  CenterText(rs, 14, "Input number of lines per page: ");
  long value = 0;
  if (ReadNumber(rs, 'S', "60", 'N', "82", value)) rs.options.pageLength = int(value);
  // Looks at the stored length, whether or not a new number was accepted. A later nonzero length
  // does not turn paging on again; that takes the S key.
  if (rs.options.pageLength == 0) rs.options.suppressPaging = true;
}

// Expects the key in upper case, as RunOptionsMenu passes it. X has no case of its own and changes
// nothing here.
void ActOnKey(RunState& rs, uint8_t key) {
  RunOptions& o = rs.options;
  switch (key) {
    case 'L':
      o.listingOn = !o.listingOn;
      break;
    case 'U':
      o.underlineKeywords = !o.underlineKeywords;
      break;
    case 'C':
      o.capitalizeKeywords = !o.capitalizeKeywords;
      break;
    case 'H':
      o.highlightKeywords = !o.highlightKeywords;
      break;
    case 'S':
      o.suppressPaging = !o.suppressPaging;
      break;
    case 'R':
      o.crossReferenceOn = !o.crossReferenceOn;
      break;
    case 'N':
      o.compressedPrint = !o.compressedPrint;
      break;
    case 'E':
      o.expandFiles = !o.expandFiles;
      break;
    case 'F':
      o.formattingOn = ChooseFormatChar(rs);
      break;
    case 'B':
      AskIndexChoice(rs);
      break;
    case 'W':
      AskLineWidth(rs);
      break;
    case 'T':
      AskPageLength(rs);
      break;
    case 'O':
      AskOverflowPaths(rs, o.overflowPathSet);
      break;
    case 'P':
      ChoosePrinter(rs);
      break;
    default:
      break;
  }
}

}  // namespace

// "C:\TMP" becomes "C:\TMP\", "AB" becomes "A:", and an empty text stays empty, which stands for
// the current folder.
FileName OverflowFolder(std::string_view typed) {
  std::string folder(typed.substr(0, 64));
  if (folder.size() > 2) {
    // The closing separator follows the path's own style: "/tmp/x" gets "/", while a path with no
    // separator, such as "over", gets a backslash.
    bool slashPath =
        folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
    if (folder.back() != '\\' && folder.back() != '/') folder += slashPath ? '/' : '\\';
  } else if (!folder.empty()) {
    folder = std::string(1, folder[0]) + ":";
  }
  return folder;
}

// The overflow file in its folder. A folder too long for the whole name is not used: the cut
// names would all be one file, or someone else's.
static FileName OverflowFileName(std::string_view folder, std::string_view file) {
  // A folder of 52 characters with its separator and the 12 of "VellVars.Add" make exactly 64 and
  // still fit; one more and the file goes to the current folder.
  if (folder.size() + file.size() > 64) return file;
  return std::string(folder) + std::string(file);
}

// The folders come in the order of the prompts: variables, includes, procedures. pathSet is
// decided from the folders as given, before OverflowFileName may drop one for its length.
void SetOverflowNames(RunState& rs, std::string_view varFolder, std::string_view incFolder,
                      std::string_view procFolder, bool& pathSet) {
  RunNames& names = rs.names;
  if (!varFolder.empty() || !incFolder.empty() || !procFolder.empty()) pathSet = true;
  names.varOverflowName = OverflowFileName(varFolder, kVariablesOverflowFile);
  names.procOverflowName = OverflowFileName(procFolder, kProceduresOverflowFile);
  names.incOverflowName = OverflowFileName(incFolder, kIncludesOverflowFile);
}

// The spacing has to follow the reset, which would undo it. A chosen printer gets its own
// compressed code even for normal print, because the reset here is a fixed string and not part of
// the profile. 66 lines still use the sixth spacing, 67 the eighth.
void WritePrinterSetUp(RunState& rs) {
  TextWriter& out = rs.files.listingFile;
  const PrinterProfile& p = rs.printer;
  if (rs.options.printerSet || rs.options.compressedPrint)
    TextWrite(out, p.compressedOn);
  else
    TextWrite(out, "\x1b@");  // the printer's reset
  TextWrite(out, rs.options.pageLength > 66 ? p.spacingEighth : p.spacingSixth);
}

// The codes go first because the spacing depends on the length before it is cut. With 82 lines and
// the line character, the eighth spacing is chosen and the length then becomes 82 - 8 = 74.
void FinishOptions(RunState& rs) {
  WritePrinterSetUp(rs);
  if (rs.options.formatChar > 126) rs.options.pageLength -= rs.options.pageLength / 10;
}

void ShowOptionsHelp(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleClearScreen(console);
  ConsoleGotoXY(console, 1, 1);
  int row = 1;
  for (const char* line : kHelpLines) {
    if (row++ == kPrinterHelpRow)
      ConsoleWriteLine(console,
                       "      P -  - Assign command sequences for your printer (default is " +
                           rs.printer.printerName.str() + ")");
    else
      ConsoleWriteLine(console, line);
  }
}

// Sets the colours and window anew on each call, since the prompts change them. The help is drawn
// in grey before the settings are laid over it in white on blue, and the last text leaves the
// cursor where the next option key is awaited.
void ShowOptionsMenu(RunState& rs) {
  Console& console = rs.machine.console;
  GreyOnBlack(console);
  ShowBanner(rs);
  ConsoleWindow(console, 1, 6, 80, 25);
  ShowOptionsHelp(rs);
  ConsoleTextColor(console, 12);
  ConsoleTextBackground(console, 1);
  ConsoleTextColor(console, 15);
  ShowSettings(rs);
  WriteAt(rs, 1, 19, "Enter options L - U - C - H - F - S - R - B - W - N - P - T - O - E - X : ");
  WriteAt(rs, 1, 20, "Options: ");
}

// ESC returns without FinishOptions, so no set-up codes reach the output. X passes through
// ActOnKey without effect and the menu is drawn once more before the loop ends.
void RunOptionsMenu(RunState& rs) {
  ShowOptionsMenu(rs);
  uint8_t key = 0;
  do {
    key = UpcaseAscii(ReadTypedKey(rs.machine));
    if (key == kEsc) rs.flags.abortRequested = true;
    if (rs.flags.abortRequested) return;
    ActOnKey(rs, key);
    if (rs.flags.abortRequested) return;  // ESC in one of the prompts
    ShowOptionsMenu(rs);
  } while (key != 'X');

  FinishOptions(rs);
}

// Returns the new state of formattingOn and stores the character itself. Choosing 0 leaves
// formatChar as it was.
bool ChooseFormatChar(RunState& rs) {
  for (int row = 3; row <= 20; ++row) ClearRow(rs, row);
  CenterText(rs, 8, "0 = No Formatting          ");
  CenterText(rs, 9, "1 = Format Character is \"|\"");
  CenterText(rs, 10, "2 = Format Character is \"\xb3\"");
  CenterText(rs, 12, "3 = Input your own formatting character");
  CenterText(rs, 14, "Input your choice  [0 .. 3]  :");
  switch (ReadChoice(rs, "0123")) {
    case '1':
      rs.options.formatChar = kPlainBar;
      return true;
    case '2':
      rs.options.formatChar = kLineBar;
      return true;
    case '3': {
      // Row 17 comes before row 16 so that the cursor waits behind the question.
      CenterText(rs, 17, "Or press <ESC> to reset formatting character to \"|\"");
      CenterText(rs, 16, "Input the character you want to use for formatting: ");
      uint8_t key = ReadTypedKey(rs.machine);
      // ESC is an answer here and does not end the run: it selects "|" with formatting on. The key
      // is not changed to upper case.
      rs.options.formatChar = key == kEsc ? kPlainBar : key;
      return true;
    }
    case '0':
      return false;
    default:
      // Returning the current state makes the assignment in ActOnKey change nothing.
      return rs.options.formattingOn;  // ESC: the run ends
  }
}

void AskOverflowPaths(RunState& rs, bool& pathSet) {
  Console& console = rs.machine.console;
  RunNames& names = rs.names;
  GreyOnBlack(console);
  names.varOverflowName = "";
  names.incOverflowName = "";
  names.procOverflowName = "";
  ConsoleClearScreen(console);
  CenterText(rs, 2, "Input any valid DOS drive and/or path, DO NOT input a filename!");
  CenterText(rs, 3, "Press Enter for current default drive and path.");

  struct Prompt {
    int row;
    const char* label;
  };
  const Prompt prompts[] = {
      {5, "Input Drive or Path for Variables Over Flow File"},
      {8, "Input Drive or Path for Include Files Over Flow File"},
      {11, "Input Drive or Path for Function & Procedure Over Flow File"},
  };
  // Filled by prompt index, so the order of prompts and the arguments of SetOverflowNames must
  // stay in step.
  FileName folders[3];  // variables, include files, procedures
  for (int i = 0; i < 3; ++i) {
    ConsoleGotoXY(console, 1, prompts[i].row);
    ConsoleWriteLine(console, prompts[i].label);
    ConsoleWrite(console, Blanks(14));
    folders[i] = OverflowFolder(ReadLineEcho(rs.machine, 64));
  }
  SetOverflowNames(rs, folders[0], folders[1], folders[2], pathSet);
}
