// The command line of a whole-application run: `quillon FOLDER` or `quillon MAIN MAIN...`. It
// finds the folder, its program files and the mains, and hands them to the one run, which reads
// the application in the language reading, each file once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/file_discovery.h"
#include "app/project_file.h"

struct BatchSettings;

// Whether the command line names a whole application: several mains, or one folder.
bool NamesApplication(const BatchSettings& settings);
// The folder a FOLDER argument names ("app" gives "app/", "." gives ""); empty when the
// command line names mains.
std::string ApplicationFolder(const BatchSettings& settings);

struct ApplicationPlan {
  std::string folder;                 // the programs' folder: "" the current one, else ends in /
  std::vector<std::string> mains;     // names within the folder, the first listed first
  std::vector<std::string> alsoRead;  // every other program file of a folder, within it
  std::string outputStem;             // the default output's name before its extension
  std::string problemFile, problem;   // why the run cannot start; empty when it can
};

// `callsOf(files)` reads the files and gives, for each, the files it calls (indexes into
// `files`), for UncalledFiles (app/file_discovery.h).
using CallsOfFiles = std::function<std::vector<std::vector<int>>(
    const std::string& folder, const std::vector<DiscoveredFile>& files)>;

// The plan of the run from the command line and the project file (already read): the folder
// and its files (less what the project leaves out), the mains the project or the command line
// names, else the files nothing calls.
ApplicationPlan PlanApplication(const BatchSettings& settings, const ProjectFile& project,
                                const CallsOfFiles& callsOf);

struct Dialect;
// The calls between program files as the language reading of `dialect` finds them, an
// #include looked for in the folder and then in `includeFolders`.
CallsOfFiles LanguageCallsOf(const Dialect& dialect, std::vector<std::string> includeFolders);
