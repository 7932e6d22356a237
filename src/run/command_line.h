// The command line of a batch run: one main program, an output, and one option per menu key,
// parsed into the settings that the menu keys would give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/output_choice.h"
#include "source/dialect.h"
#include "state/run_state.h"

struct BatchSettings {
  std::string mainName;
  std::string outputName;  // empty: as the output prompt proposes; "-": standard output
  bool force = false;      // replace an existing output
  RunOptions options;      // starting from the start-up defaults, as the menu keys set them
  // P: no choice made, a definition file to read, or no printer codes at all.
  enum class Printer { builtIn, file, none } printer = Printer::builtIn;
  std::string printerFile;
  OutputChoice output;                     // the format, code page and colour
  std::optional<std::string> overflowDir;  // O: one folder for all three overflow files
  std::string tagsFile;                    // a tags file to write as well; empty: none
  const Dialect* dialect = &DbaseDialect();
  // How the programs are read: as the DOS program reads them, quirks included, or as each
  // dialect's own interpreter or compiler does. Unset: the default of the format and dialect.
  enum class Reading { dos, language };
  std::optional<Reading> reading;
};

// The reading of a run: the one asked for, else dos for the printer bytes of dBASE programs
// (--format=dos with --dialect=dbase, as the interactive program reads) and language for every
// other format and for the FoxPro and Clipper dialects.
BatchSettings::Reading ReadingOf(const BatchSettings& s);

struct CommandLine {
  enum class Action { interactive, batch, help, version, error } action = Action::interactive;
  BatchSettings settings;
  std::string error;  // one clear line, for Action::error
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();
