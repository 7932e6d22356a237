// Finding the application a command line names: its folder, its files and its mains.
#include "run/application_run.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/application_reading.h"
#include "app/source_text.h"
#include "run/command_line.h"
#include "source/dialect.h"

namespace {

// Turns the mains of a command line into an ApplicationPlan, which holds either the folder, mains,
// further files and output stem, or a problem with the file it concerns. Several mains are planned
// by name alone, relative to the folder of the first. A single folder is searched for program
// files, and its mains come from the project file or, when that lists none, from the call graph
// that a CallsOfFiles function supplies. Files are matched by their path within the folder, so
// backslashes are turned into slashes before paths are compared.
bool IsFolder(const std::string& path) {
  struct stat info {};
  // An empty path stands for the current folder, since stat fails on an empty name.
  return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// "app" and "app/" give "app/"; "." and "./" give "" (the paths then have no dot step).
std::string FolderPrefix(std::string folder) {
  folder = WithSlashes(std::move(folder));
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder == ".") return "";
  return folder + "/";
}

std::string Stem(std::string_view name) {
  size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // Cuts at the first dot, not the last: "app/menu.v2.prg" gives "menu".
  return std::string(name.substr(0, name.find('.')));
}

// The folder's own name, for the output's: "/path/to/app" and "." in it both give "app".
std::string FolderName(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder.empty() ? "." : folder, error);
  path = path.lexically_normal();
  std::string name = path.filename().string();
  // A normalized path that ends in a slash has an empty filename, so the name is taken from its
  // parent. The root has no name there either and falls back to "application".
  if (name.empty()) name = path.parent_path().filename().string();
  return name.empty() ? "application" : name;
}

// A main named on the command line, within the first main's folder; without an extension it is
// a program (menu gives menu.PRG, found in any letter case).
std::string MainWithin(const std::string& folder, const std::string& main) {
  std::string path = WithSlashes(main);
  std::string within = path;
  if (!folder.empty()) {
    // With folder "app/", "app/sub/menu" becomes "sub/menu" and "lib/tool" becomes "../lib/tool".
    // The result is empty when only one of the two paths is absolute; the path is then kept as
    // given.
    std::filesystem::path relative =
        std::filesystem::path(path).lexically_normal().lexically_relative(
            std::filesystem::path(folder).lexically_normal());
    within = relative.empty() ? path : relative.generic_string();
  }
  // The search for a dot starts after the last slash, so the dots in "../lib/tool" do not pass for
  // an extension.
  size_t slash = within.rfind('/');
  if (within.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    within += ".PRG";
  return within;
}

// Only a to z are folded; other bytes, accented letters included, must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The discovered file a main of the project file names, in any letter case; -1 when none.
int FindDiscovered(const std::vector<DiscoveredFile>& files, const std::string& name) {
  std::string wanted = WithSlashes(name);
  while (wanted.size() > 2 && wanted.substr(0, 2) == "./") wanted.erase(0, 2);
  // The exact spelling is tried on all files first, so that where "Menu.prg" and "MENU.PRG" both
  // exist, the one named wins over an earlier match in other letter case.
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].path == wanted) return int(i);
  for (size_t i = 0; i < files.size(); ++i)
    if (SameLetters(files[i].path, wanted)) return int(i);
  return -1;
}

// Needs at least one main. The project file plays no part here, and alsoRead stays empty.
ApplicationPlan PlanMains(const BatchSettings& s) {
  ApplicationPlan plan;
  std::string first = WithSlashes(s.mains.front());
  size_t slash = first.rfind('/');
  plan.folder = slash == std::string::npos ? "" : first.substr(0, slash + 1);
  if (plan.folder == "./") plan.folder.clear();
  for (const std::string& main : s.mains) {
    if (IsFolder(main)) {
      plan.problemFile = main;
      plan.problem = "is a folder: name one folder, or mains only";
      return plan;
    }
    plan.mains.push_back(MainWithin(plan.folder, main));
  }
  plan.outputStem = Stem(first);
  return plan;
}

ApplicationPlan PlanFolder(const BatchSettings& s, const ProjectFile& project,
                           const CallsOfFiles& callsOf) {
  ApplicationPlan plan;
  plan.folder = FolderPrefix(s.mainName);
  plan.outputStem = FolderName(plan.folder);
  DiscoveryOptions options = DiscoveryFor(*s.dialect);
  options.exclude = project.exclude;
  DiscoveryResult found = DiscoverProgramFiles(plan.folder, options);
  if (!found.problem.empty()) {
    plan.problemFile = found.problemPath;
    plan.problem = "cannot be read: " + found.problem;
    return plan;
  }
  // Runs parallel to found.files, so that the files left unmarked can go to alsoRead at the end.
  std::vector<bool> isMain(found.files.size(), false);
  if (!project.mains.empty()) {
    for (const std::string& main : project.mains) {
      int file = FindDiscovered(found.files, main);
      if (file < 0) {
        plan.problemFile = project.path;
        plan.problem = "mains: no such program file in the folder: " + main;
        return plan;
      }
      // A main listed twice, perhaps in different letter case, is added once, in the spelling
      // found on disk.
      if (!isMain[size_t(file)]) plan.mains.push_back(found.files[size_t(file)].path);
      isMain[size_t(file)] = true;
    }
  } else {
    // callsOf reads the sources, so it is called only when the project file names no mains.
    plan.mains = UncalledFiles(found.files, callsOf(plan.folder, found.files));
    for (const std::string& main : plan.mains)
      isMain[size_t(FindDiscovered(found.files, main))] = true;
  }
  // Reached with no mains only from the call graph branch, as a listed main is either added or
  // ends the plan with a problem.
  if (plan.mains.empty()) {
    plan.problemFile = s.mainName;
    plan.problem = found.files.empty()
                       ? "holds no program file"
                       : "every program in it is called by another: name the mains in " +
                             std::string(kProjectFileName);
    return plan;
  }
  for (size_t i = 0; i < found.files.size(); ++i)
    if (!isMain[i]) plan.alsoRead.push_back(found.files[i].path);
  return plan;
}

}  // namespace

// A single main that is not a folder gives false: it is an ordinary run of one program.
bool NamesApplication(const BatchSettings& s) {
  return s.mains.size() > 1 || (s.mains.size() == 1 && IsFolder(s.mains.front()));
}

// An empty result has two meanings: no single folder was named, or the folder is the current one,
// as FolderPrefix turns "." into "".
std::string ApplicationFolder(const BatchSettings& s) {
  if (s.mains.size() != 1 || !IsFolder(s.mains.front())) return "";
  return FolderPrefix(s.mains.front());
}

ApplicationPlan PlanApplication(const BatchSettings& s, const ProjectFile& project,
                                const CallsOfFiles& callsOf) {
  if (s.mains.size() > 1) return PlanMains(s);
  return PlanFolder(s, project, callsOf);
}

// The dialect is recognised by its address, so a copy of the FoxPro or Clipper dialect would be
// read as dBASE.
CallsOfFiles LanguageCallsOf(const Dialect& dialect, std::vector<std::string> includeFolders) {
  const lang::Lang language = &dialect == &FoxproDialect()    ? lang::Lang::foxpro
                              : &dialect == &ClipperDialect() ? lang::Lang::clipper
                                                              : lang::Lang::dbase;
  // Captures by value, since the returned function outlives this call and its parameters.
  return [language, includeFolders](const std::string& folder,
                                    const std::vector<DiscoveredFile>& files) {
    AppRequest request;
    request.folder = folder;
    request.includeFolders = includeFolders;
    request.lang = language;
    for (const DiscoveredFile& file : files) request.alsoRead.push_back(file.path);
    DiskText disk;
    const Application app = ReadApplication(request, disk);
    std::vector<int> discovered(app.files.size(), -1);  // the discovered file of each read one
    for (size_t i = 0; i < app.files.size(); ++i)
      discovered[i] = FindDiscovered(files, app.files[i].path);
    // One list per discovered file, in the order of `files`; a file that was not read keeps an
    // empty list.
    std::vector<std::vector<int>> calls(files.size());
    for (size_t i = 0; i < app.files.size(); ++i) {
      if (discovered[i] < 0) continue;
      // Targets index app.files and are translated to positions in `files`. Negative targets are
      // skipped, while a called file that was read but not discovered is entered as -1.
      for (int32_t target : app.files[i].callFiles)
        if (target >= 0) calls[size_t(discovered[i])].push_back(discovered[size_t(target)]);
    }
    return calls;
  };
}
