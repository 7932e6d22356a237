// The settings of a batch run from three places, the first that gives one winning: the command
// line, the project file (quillon.toml), the environment (QUILLON_DIALECT).
#pragma once

#include <optional>
#include <string>

#include "app/project_file.h"

struct BatchSettings;

// A setting that stops the run: where it is ("quillon.toml:4", "QUILLON_DIALECT") and why.
struct SettingsProblem {
  std::string place, what;
};

// What the project file sets that the command line left unset. Its fail-on adds to the
// command line's only when the command line names none.
void ApplyProjectFile(BatchSettings& settings, const ProjectFile& project);

// QUILLON_DIALECT, when neither the command line nor the project file names a dialect: any
// value but dbase, foxpro or clipper (or unset, or empty) stops the run.
std::optional<SettingsProblem> ApplyEnvironment(BatchSettings& settings, bool projectNamedDialect);

// Reads the project file that --project names (or `found`, quillon.toml of the folder) and
// applies it, then the environment. Keeps the file read in `project`.
std::optional<SettingsProblem> ResolveSettings(BatchSettings& settings, const std::string& found,
                                               ProjectFile& project);
