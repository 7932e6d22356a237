// The input and output file prompts, with default extensions, printer devices and the overwrite
// question, and the paged directory view that "?" opens at either prompt.
#include "screen/file_prompts.h"

#include "platform/format.h"
#include "screen/screen_helpers.h"
#include "state/run_state.h"

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;

// Reads a name key by key with echo. Blanks and control keys are never part of a name; the
// entry ends after Enter, ESC or "?" (which is kept). Returns the key that ended it.
uint8_t EnterName(RunState& rs, FileName& name) {
  Console& console = rs.machine.console;
  for (;;) {
    uint8_t key = ReadTypedKey(rs.machine);
    if (key > 32) {
      if (name.length() < 64) {
        name += char(key);
        ConsoleWrite(console, std::string(1, char(key)));
      }
    } else if (key == kBackspace && !name.empty()) {
      name.erase(name.length(), 1);
      ConsoleWrite(console, "\b \b");
    }
    if (key == kEnter || key == kEsc || key == '?') return key;
  }
}

int FirstDot(const FileName& name) {
  size_t dot = name.view().find('.');
  return dot == std::string_view::npos ? 0 : int(dot) + 1;
}

// Capitalises the first character and the character after the first dot.
void CapitalizeFileName(FileName& name) {
  if (!name.empty()) name.pos(1) = char(UpcaseAscii(name.at(1)));
  int dot = FirstDot(name);
  if (dot > 0 && dot < name.length()) name.pos(dot + 1) = char(UpcaseAscii(name.at(dot + 1)));
}

// Gives a bare name of 2 to 8 characters the extension ".Prg" and records the extension of the
// main program. A name without a dot leaves the recorded extension as it was, so the programs
// it calls are still looked for with an extension.
void ApplyInputExtension(RunState& rs) {
  FileName& name = rs.names.inputName;
  int dot = FirstDot(name);
  if (dot == 0 && name.length() >= 2 && name.length() <= 8) {
    name += ".Prg";
    rs.names.programExtension = ".Prg";
  } else if (dot > 0) {
    rs.names.programExtension = name.copy(dot, 255);
  }
}

// The user gave up at a prompt: the run ends, the window is cleared. Returns false.
bool GiveUp(RunState& rs) {
  rs.flags.abortRequested = true;
  ConsoleClearScreen(rs.machine.console);
  return false;
}

// A name of "?" alone shows the directory and is emptied; true when that happened.
bool ShowDirectoryIfAsked(RunState& rs, FileName& name) {
  if (!(name == "?")) return false;
  ShowDirectory(rs);
  name = "";
  return true;
}

// Asks for the main program until an existing file is named. False when the user gave up.
bool AskInputName(RunState& rs) {
  Console& console = rs.machine.console;
  FileName& name = rs.names.inputName;
  ConsoleWindow(console, 1, 8, 80, 12);
  ConsoleClearScreen(console);
  do {
    ConsoleWindow(console, 1, 8, 80, 12);
    ConsoleGotoXY(console, 1, 2);
    ConsoleWriteLine(console, "or ` ? ' to see directory or <ESC> to abort program");
    ConsoleGotoXY(console, 1, 1);
    ConsoleWrite(console, "Enter input filename: ");
    ConsoleClearToEndOfLine(console);
    name = "";
    uint8_t ended = EnterName(rs, name);
    if (ended == kEsc || name.empty()) return GiveUp(rs);
    if (ShowDirectoryIfAsked(rs, name)) continue;
    InputNameFromTyped(rs, FileName(name));
    if (!ProgramExists(rs, name)) {
      ConsoleGotoXY(console, 1, 3);
      ConsoleWriteLine(console, "File: " + name.str() + " does not exist.");
      name = "";
    }
  } while (!ProgramExists(rs, name));
  ConsoleClearScreen(console);
  ConsoleWrite(console, "Input Filename: " + name.str());
  return true;
}

bool OccursIn(RunState& rs, const FileName& name, std::string_view list) {
  return !name.empty() && list.find(UpcaseChecked(rs, name).view()) != std::string_view::npos;
}

// The overwrite question for an existing output file; true for Y.
bool ConfirmOverwrite(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleClearScreen(console);
  ConsoleWriteLine(console, "File: " + rs.names.outputName.str() + " already exists, OVERWRITE ??");
  ConsoleWriteLine(console, "             (Y or N)");
  return ReadChoice(rs, "YN") == 'Y';
}

// A printer name is kept up to its first colon; a fragment of the port names such as LPT is
// refused (emptied). A fragment of "PRN" such as R or RN is no device: false, so it is treated
// as a disk file name.
bool KeepPrinterName(RunState& rs, FileName& name) {
  size_t colon = name.view().find(':');
  if (colon != std::string_view::npos) name = name.view().substr(0, colon);
  bool portNumbered = name.length() >= 4 && name.at(4) >= '1' && name.at(4) <= '3';
  if (OccursIn(rs, name, "LPT1LPT2LPT3") && !portNumbered) {
    name = "";
    return true;
  }
  std::string device = name.str();
  for (char& c : device) c = char(UpcaseAscii(uint8_t(c)));
  return device == "LPT1" || device == "LPT2" || device == "LPT3" || device == "PRN";
}

// Asks for the output until a name is accepted. False when the user gave up.
bool AskOutputName(RunState& rs) {
  Console& console = rs.machine.console;
  FileName& name = rs.names.outputName;
  do {
    ConsoleWindow(console, 1, 10, 80, 12);  // again after a directory view
    ConsoleClearScreen(console);
    ConsoleGotoXY(console, 1, 2);
    ConsoleWriteLine(console, "Disk file name or (LPTx: or PRN for printer");
    ConsoleWrite(console, "or <ESC> to abort program or `?' for directory");
    ConsoleGotoXY(console, 1, 1);
    ConsoleWrite(console, "Enter Output Filename: ");
    ConsoleClearToEndOfLine(console);
    name = "";
    if (EnterName(rs, name) == kEsc) return GiveUp(rs);
    if (ShowDirectoryIfAsked(rs, name)) continue;
    bool printer = OutputNameFromTyped(rs, FileName(name));
    if (printer || name.empty()) continue;
    if (FileExists(rs, name)) {
      bool replace = ConfirmOverwrite(rs);
      if (rs.flags.abortRequested) return GiveUp(rs);
      if (!replace) name = "";
    }
  } while (name.empty());
  ConsoleWindow(console, 1, 6, 80, 25);
  ConsoleClearScreen(console);
  return true;
}

// The mask with every "*" turned into "?": a star in the name part fills the name part to 9
// characters, a star in the extension (or with no dot) is followed by "???".
Line ExpandMask(Line mask) {
  for (;;) {
    size_t star = mask.view().find('*');
    if (star == std::string_view::npos) return mask;
    size_t dot = mask.view().find('.');
    int s = int(star) + 1;
    int d = dot == std::string_view::npos ? 0 : int(dot) + 1;
    std::string before(mask.copy(1, s - 1));
    std::string after(mask.copy(s + 1, 255));
    if (s < d)
      mask = before + std::string(before.size() < 9 ? 9 - before.size() : 0, '?') + after;
    else
      mask = before + after + "???";
  }
}

void WaitForKeyOnLastRow(RunState& rs, std::string_view prompt) {
  CenterText(rs, 11, prompt);
  ReadTypedKey(rs.machine);
}

void ClearLastRow(RunState& rs) {
  ConsoleGotoXY(rs.machine.console, 1, 11);
  ConsoleClearToEndOfLine(rs.machine.console);
}

}  // namespace

void InputNameFromTyped(RunState& rs, std::string_view typed) {
  rs.names.inputName = typed;
  ApplyInputExtension(rs);
  CapitalizeFileName(rs.names.inputName);
}

bool OutputNameFromTyped(RunState& rs, std::string_view typed) {
  FileName name = typed;
  if (name.empty()) {
    int dot = FirstDot(rs.names.inputName);
    name = std::string(rs.names.inputName.copy(1, dot)) + "Fmt";
  }
  CapitalizeFileName(name);
  bool printer = OccursIn(rs, name, "LPT1:LPT2:LPT3:PRN") && KeepPrinterName(rs, name);
  if (!printer && !name.empty() && FirstDot(name) == 0 && name.length() <= 8) name += ".Fmt";
  rs.names.outputName = name;
  return printer;
}

void AskFileNames(RunState& rs) {
  rs.names.inputName = "";
  rs.names.outputName = "";
  if (!AskInputName(rs)) return;
  AskOutputName(rs);
}

void ShowDirectory(RunState& rs) {
  Console& console = rs.machine.console;
  ConsoleWindow(console, 1, 15, 80, 25);
  ConsoleClearScreen(console);
  ConsoleGotoXY(console, 1, 2);
  ConsoleWrite(console, "Input directory mask or C/R for *.Prg ");
  Line mask = ReadLineEcho(rs.machine, 255);
  mask = ExpandMask(mask.length() <= 1 ? Line("*.Prg") : mask);

  ConsoleClearScreen(console);
  std::vector<std::string> names = FindMatchingFiles(mask);
  if (names.empty()) {
    ConsoleWriteLine(console, "No matching files found");
    ConsoleWriteLine(console);
    WaitForKeyOnLastRow(rs, "Press any key to continue.");
    ClearLastRow(rs);
    return;
  }
  for (const std::string& name : names) {
    ConsoleWrite(console, PadRight(name, 15));
    if (ConsoleWhereX(console) > 70) ConsoleWriteLine(console);
    if (ConsoleWhereY(console) == 9) {
      WaitForKeyOnLastRow(rs, "Press Any Key to continue");
      ConsoleClearScreen(console);
    }
  }
  WaitForKeyOnLastRow(rs, "Press any key to continue.");
  ClearLastRow(rs);
}
