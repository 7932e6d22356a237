// The program files of an application folder: every `.prg` in it and below (any letter case),
// and the headers of the dialects that include them (`.ch` and `.h` for Clipper and Harbour,
// `.h` for FoxPro), less what the project file leaves out. The whole-application run reads each
// of them once; the language server reads a workspace folder the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Dialect;

struct DiscoveryOptions {
  // Which headers count as program files: the dialect's (none for dBASE).
  bool clipperHeaders = false;  // .ch and .h
  bool foxproHeaders = false;   // .h
  // Paths relative to the folder, '/' between the parts, * and ? as in the shell, letter case
  // ignored: a file that matches, or that lies in a folder that matches, is left out.
  std::vector<std::string> exclude;
};

// The options of a dialect: its headers, nothing left out.
DiscoveryOptions DiscoveryFor(const Dialect& dialect);

struct DiscoveredFile {
  std::string path;     // relative to the folder, '/' between the parts, as on disk
  uint64_t size = 0;    // bytes
  bool header = false;  // a header file (included, never a main)
};

struct DiscoveryResult {
  std::vector<DiscoveredFile> files;  // in path order, letter case ignored, then byte order
  std::string problemPath;            // a folder that could not be read; empty when all went well
  std::string problem;
};

// Walks `folder` and every folder below it. Hidden folders (.git) and links to folders are not
// entered, so no folder is walked twice; a link to a file counts as that file.
DiscoveryResult DiscoverProgramFiles(const std::string& folder, const DiscoveryOptions& options);

// Whether `path` (relative, '/' between its parts) is left out by one of `patterns`.
bool IsExcluded(std::string_view path, const std::vector<std::string>& patterns);
// Whether the file name is that of a program file (or a header the options admit).
bool IsProgramFileName(std::string_view name, const DiscoveryOptions& options, bool& header);
// The path of `file` in the folder, as the rest of the run opens it: "app/" + "SUB/A.PRG".
std::string PathInFolder(std::string_view folder, std::string_view file);

// The mains of a folder whose project file names none: its program files that no other file
// calls. `callsOf[i]` holds the files file i calls (indexes into `files`); headers are never
// mains.
std::vector<std::string> UncalledFiles(const std::vector<DiscoveredFile>& files,
                                       const std::vector<std::vector<int>>& callsOf);
