// The command line of a batch run: one main program, an output, and one option per menu key,
// parsed into the settings that the menu keys would give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/diagnostics.h"
#include "output/output_choice.h"
#include "source/dialect.h"
#include "state/run_state.h"

struct BatchSettings {
  std::string mainName;            // the first MAIN or FOLDER named
  std::vector<std::string> mains;  // every one named, in order: several make one application
  std::string projectFile;         // --project=FILE; empty: quillon.toml of a FOLDER named
  CheckSet failOn;                 // the checks whose findings make the run exit with 1
  bool noReport = false;           // --format=none: the other outputs only
  // What the command line set itself, which a project file and the environment do not change.
  bool dialectGiven = false, encodingGiven = false, widthGiven = false;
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
