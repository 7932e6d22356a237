// Printer definitions: the printer menu, and the definition files whose lines of byte codes
// replace the built-in Epson control strings.
#include "screen/printer_definitions.h"

#include "platform/format.h"
#include "screen/screen_helpers.h"
#include "state/run_state.h"

namespace {

// Asked again whenever the printer menu is drawn, so the text follows the files present at that
// moment.
std::string Availability(RunState& rs, std::string_view name) {
  return FileExists(rs, name) ? "Available" : "Not Available";
}

// The choice line is written last because ReadPrinterChoice echoes the key at the cursor.
void ShowPrinterMenu(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleClearScreen(console);
  ConsoleGotoXY(console, 1, 2);
  ConsoleWriteLine(console, "1 - Epson MX & FX 80 & 100  Default Program Setting");
  ConsoleWriteLine(console, "2 - Okidata Printers        " + Availability(rs, "Oki.Def"));
  ConsoleWriteLine(console, "3 - Tandy DMP 2100          " + Availability(rs, "DMP2100.Def"));
  ConsoleWriteLine(console, "4 - Nec                     " + Availability(rs, "NEC.Def"));
  ConsoleWriteLine(console, "5 - Other  A printer file you have built using the Inkset Program:");
  CenterText(rs, 7, "OKI.Def, DMP2100.Def, NEC.Def, etc");
  ConsoleGotoXY(console, 9, 1);
  ConsoleWriteLine(console, "E = Exit");
  ConsoleGotoXY(console, 1, 11);
  ConsoleWrite(console, "1 - 2 - 3 - 4 - 5 - E: ");
}

// The menu choice: the digit typed, 0 for E or any other key; 6 to 9 are echoed and ignored.
int ReadPrinterChoice(RunState& rs) {
  int value;
  do {
    uint8_t key = UpcaseAscii(ReadTypedKey(rs.machine));
    ConsoleWrite(rs.machine.console, std::string(1, char(key)));
    // E, ESC and other keys that are not digits all become 0, which makes ChoosePrinter return. A
    // 7 stays 7 and the loop asks again.
    value = key >= '0' && key <= '9' ? key - '0' : 0;
  } while (value >= 6 && value <= 9);
  return value;
}

// Tells ChoosePrinter how the dialog ended. kMissing brings the printer menu back; kNone, for N or
// ESC, and kRead leave it.
enum class OtherFile { kNone, kRead, kMissing };

// The dialog for a definition file of the user's own.
OtherFile AskOtherFile(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleClearScreen(console);
  CenterText(rs, 10, "You can build the unavailable files and Then name them:");
  CenterText(rs, 11, "OKI.Def, DMP2100.Def, NEC.Def, etc.)");
  // Going back to row 2 after the centred lines puts the question on row 3, above them.
  ConsoleGotoXY(console, 37, 2);
  ConsoleWriteLine(console, "Other");
  ConsoleWrite(console, "Are your printer defaults in a file?  [ Y or N ]  ");
  uint8_t answer;
  do {
    answer = UpcaseAscii(ReadTypedKey(rs.machine));
    if (answer == kEsc) {  // gives up the run, as everywhere in the menu
      rs.flags.abortRequested = true;
      return OtherFile::kNone;
    }
    ConsoleWrite(console, std::string(1, char(answer)));
  } while (answer != 'Y' && answer != 'N');
  if (answer == 'N') return OtherFile::kNone;

  ConsoleWriteLine(console);
  ConsoleWrite(console, "Name of file:   ");
  const Line name = ReadLineEcho(rs.machine, 255);
  // Checked here although ReadPrinterDefinition checks too, because the caller has to learn that
  // the file was missing.
  if (!FileExists(rs, name)) {
    ConsoleWriteLine(console, "File " + name.str() + " does not exist.");
    return OtherFile::kMissing;
  }
  ReadPrinterDefinition(rs, name);
  return OtherFile::kRead;
}

}  // namespace

ShortString<255> ParseCodeList(std::string_view line) {
  ShortString<255> codes;
  ShortString<3> number;
  std::string fields(line);
  // The added comma closes the last field, so it is converted in the loop like the others:
  // "27,45,49" gives the three bytes 27, 45 and 49.
  fields += ',';
  for (char c : fields) {
    if (c != ',') {
      number += c;
      continue;
    }
    long value = 0;
    // A field that is not a number becomes byte 0 and keeps its place, so an empty line gives one
    // zero byte.
    if (!ParseInteger(number, value)) value = 0;
    // Keeps the low eight bits: 300 becomes 44.
    codes += char(uint8_t(value & 0xff));
    number = "";
  }
  return codes;
}

// A missing file leaves the profile as the caller set it up; after ChoosePrinter that means empty
// code strings.
void ReadPrinterDefinition(RunState& rs, std::string_view name) {
  if (!FileExists(rs, name)) {
    ConsoleWriteLine(rs.machine.console, "That file is not built yet.");
    return;
  }
  PrinterProfile& p = rs.printer;
  // The order of these pointers is the line order of the definition file, so moving one loads the
  // codes into the wrong fields.
  ShortString<127>* const codeLines[] = {&p.highlightOn,  &p.highlightOff, &p.underlineOn,
                                         &p.underlineOff, &p.compressedOn, &p.spacingEighth,
                                         &p.spacingSixth};
  TextReader file;
  OpenInputFile(rs, file, name);
  for (ShortString<127>* field : codeLines) *field = ParseCodeList(TextReadLine(file));
  p.printerName = TextReadLine(file);
  CloseTextReader(file);
}

void ChoosePrinter(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleWindow(console, 1, 6, 80, 25);
  ConsoleTextColor(console, 7);
  ConsoleTextBackground(console, 0);
  for (;;) {
    ShowPrinterMenu(rs);
    int choice = ReadPrinterChoice(rs);
    // Leaves before anything is changed, so printerSet and the code strings stay as they were.
    if (choice < 2 || choice > 5) return;
    rs.options.printerSet = true;
    // Emptied before the file is read, so that a missing file or the answer N can't leave codes of
    // the previous printer in use.
    EmptyCodeStrings(rs.printer);
    switch (choice) {
      case 2:
        ReadPrinterDefinition(rs, "Oki.Def");
        return;
      case 3:
        ReadPrinterDefinition(rs, "Dmp2100.Def");
        return;
      case 4:
        ReadPrinterDefinition(rs, "Nec.Def");
        return;
      default:
        // Only a missing file goes round again to the menu. By then printerSet is on and the
        // strings are empty, and leaving with E keeps them so.
        if (AskOtherFile(rs) != OtherFile::kMissing) return;
    }
  }
}
