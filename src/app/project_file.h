// The project file of an application, quillon.toml in its folder: the settings that would
// otherwise be typed again on every run (mains, dialect, reading, code page, width, what to
// leave out, where included files are, the checks that fail the run).
//
//     mains = ["MENU.PRG", "REPORTS/BATCH.PRG"]
//     dialect = "clipper"
//     reading = "language"
//     encoding = "cp850"
//     width = 132
//     exclude = ["OLD", "TEST*.PRG"]
//     include-folders = ["INCLUDE"]
//     fail-on = ["missing", "twice"]
//
// Reading it checks every key and value and nothing else: which setting wins over which (the
// command line over the file) is the caller's business. The language server reads the same file
// for a workspace folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The name the file has in the application's folder.
inline constexpr std::string_view kProjectFileName = "quillon.toml";

struct ProjectFile {
  std::string path;                         // as found or given
  std::vector<std::string> mains;           // within the application's folder
  std::optional<std::string> dialect;       // dbase, foxpro or clipper
  std::optional<std::string> reading;       // dos or language
  std::optional<std::string> encoding;      // a code page iconv knows
  std::optional<int> width;                 // 1 to 255
  std::vector<std::string> exclude;         // files or folders, relative, with * and ? allowed
  std::vector<std::string> includeFolders;  // within the application's folder
  std::vector<std::string> failOn;          // check names, as --fail-on takes them
};

// What is wrong with a project file: one line for the user, naming the file, the line and the
// key ("quillon.toml:4: width: 300 is not 1 to 255").
struct ProjectProblem {
  std::string file;
  long line = 0;    // 1 for the first line; 0 when no line is concerned (an unreadable file)
  std::string key;  // empty when the text is no TOML at all
  std::string what;
};

// The message as WriteMessage takes it: the place ("quillon.toml:4") and what is wrong.
std::string ProjectProblemPlace(const ProjectProblem& problem);
std::string ProjectProblemText(const ProjectProblem& problem);

// Reads the project from `text`, the content of the file `fileName`. False, with `problem`
// set, at the first unknown key or bad value, or when the text is no TOML.
bool ReadProjectText(std::string_view text, std::string_view fileName, ProjectFile& project,
                     ProjectProblem& problem);
// The same from a file on disk.
bool ReadProjectFile(const std::string& path, ProjectFile& project, ProjectProblem& problem);

// The project file of a folder ("app/" gives "app/quillon.toml"); empty when it has none.
std::string FindProjectFile(std::string_view folder);
