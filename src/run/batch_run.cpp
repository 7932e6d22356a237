// The batch run: the names as the file prompts take them, the options as the menu keys set
// them, then the same run as the interactive program makes, with nothing asked.
#include "run/batch_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "common/overflow_names.h"
#include "common/run_services.h"
#include "html/html_folder.h"
#include "html/html_site.h"
#include "platform/io_error.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "run/run_state.h"
#include "screen/file_prompts.h"
#include "screen/options_menu.h"
#include "screen/printer_definitions.h"

namespace {

constexpr int kCannotStart = 2;
constexpr size_t kLongestName = 64;
constexpr size_t kOverflowFileName = kVariablesOverflowFile.size();

int CannotStart(const std::string& why) {
  std::fprintf(stderr, "quillon: %s\n", why.c_str());
  return kCannotStart;
}

bool StatPath(std::string_view name, struct stat& info) {
  return ::stat(ResolveFileName(name).c_str(), &info) == 0;
}

bool IsFolder(std::string_view name) {
  struct stat info {};
  return StatPath(name, info) && S_ISDIR(info.st_mode);
}

// Why the main program cannot be taken; empty when it can.
std::string MainProgramProblem(RunState& rs, const BatchSettings& s) {
  if (s.mainName.size() > kLongestName)
    return "the main program's name has more than 64 characters: " + s.mainName;
  InputNameFromTyped(rs, s.mainName);
  const std::string name = rs.names.inputName.str();
  if (FileExists(rs, name)) return {};
  struct stat info {};
  if (StatPath(name, info) && !S_ISDIR(info.st_mode))
    return "the main program " + name + " cannot be opened for reading and writing";
  std::string problem = "the main program " + name + " does not exist";
  // The name rules capitalise a folder's first letter, and called programs are looked for in
  // the current folder anyway.
  if (s.mainName.find_first_of("/\\") != std::string::npos)
    problem += " (run quillon in the program's folder)";
  return problem;
}

// Why the output cannot be taken; empty when it can. Sets outputName.
std::string OutputProblem(RunState& rs, const BatchSettings& s) {
  if (s.outputName == "-") {
    rs.names.outputName = "-";
    return {};
  }
  if (s.outputName.size() > kLongestName)
    return "the output's name has more than 64 characters: " + s.outputName;
  bool printer = OutputNameFromTyped(rs, s.outputName);
  const std::string name = rs.names.outputName.str();
  if (name.empty()) return "no such printer: " + s.outputName + " (LPT1, LPT2, LPT3 or PRN)";
  struct stat info {};
  if (!printer && StatPath(name, info) && !s.force)
    return "the output " + name + " already exists (--force replaces it)";
  return {};
}

// The folder for all three overflow files: as the O prompt takes a path, and a name of one or
// two characters (".", "..") as a folder too, never as a DOS drive.
std::string OverflowDirProblem(const std::string& dir, std::string& folder) {
  if (dir.empty())
    folder = "";
  else if (dir.size() <= 2)
    folder = dir.back() == '/' || dir.back() == '\\' ? dir : dir + "/";
  else
    folder = OverflowFolder(dir).str();
  if (dir.size() >= kLongestName || folder.size() + kOverflowFileName > kLongestName)
    return "the overflow folder's name is too long (at most 51 characters): " + dir;
  if (!IsFolder(folder)) return "no such overflow folder: " + dir;
  return {};
}

std::string PrinterProblem(RunState& rs, const BatchSettings& s) {
  if (s.printer == BatchSettings::Printer::file && !FileExists(rs, s.printerFile))
    return "the printer definition file " + s.printerFile + " does not exist";
  return {};
}

// The printer choice: a definition file (menu P 5 Y name) or no codes at all (P 5 N).
void ApplyPrinterChoice(RunState& rs, const BatchSettings& s) {
  if (s.printer == BatchSettings::Printer::builtIn) return;
  rs.options.printerSet = true;
  EmptyCodeStrings(rs.printer);
  if (s.printer == BatchSettings::Printer::file) ReadPrinterDefinition(rs, s.printerFile);
}

// Standard output as the output; never the main program itself.
void OpenStandardOutput(RunState& rs, int fd) {
  struct stat out {
  }, in{};
  if (::fstat(fd, &out) == 0 && S_ISREG(out.st_mode) && StatPath(rs.names.inputName, in) &&
      out.st_dev == in.st_dev && out.st_ino == in.st_ino)
    RaiseRuntimeError(5, "the output would replace the input", rs.names.inputName);
  OpenTextWriterOnDescriptor(rs.files.listingFile, fd, "standard output");
}

// The folder of pages: as given, or MAIN's name with ".html".
std::string HtmlFolderName(const RunState& rs, const BatchSettings& s) {
  if (!s.outputName.empty()) return s.outputName;
  std::string main = rs.names.inputName.str();
  size_t dot = main.rfind('.');
  return (dot == std::string::npos ? main : main.substr(0, dot)) + ".html";
}

std::string HtmlOutputProblem(const RunState& rs, const BatchSettings& s) {
  if (s.outputName == "-") return "the HTML output is a folder; standard output cannot take it";
  return HtmlFolderProblem(HtmlFolderName(rs, s), s.force);
}

// The same run as for the printed report, its listing written with the pages' emphasis codes
// into a file of a new folder beside the output; the pages are written from it and from the
// record of the run, and the folder then takes the output's place.
void RunHtml(RunState& rs, const BatchSettings& s) {
  const std::string folder = HtmlFolderName(rs, s);
  SetHtmlPageOptions(rs.options);
  SetHtmlEmphasisCodes(rs.printer);
  rs.map.on = true;
  const std::string staging = MakeStagingFolder(folder);
  try {
    const std::string spool = staging + "/listing.spool";
    OpenMainProgram(rs);
    rs.names.outputName = folder;
    CreateTextWriter(rs.files.listingFile, spool);
    FinishOptions(rs);
    ProcessMainProgram(rs);
    WriteHtmlSite(rs, spool, staging);
    std::remove(spool.c_str());
    PublishFolder(staging, folder);
  } catch (...) {
    RemoveFolder(staging);
    throw;
  }
}

}  // namespace

int RunBatch(RunState& rs, const BatchSettings& s, int standardOutput) {
  const bool html = s.format == BatchSettings::Format::html;
  StartRun(rs);
  std::string problem = MainProgramProblem(rs, s);
  if (problem.empty()) problem = html ? HtmlOutputProblem(rs, s) : OutputProblem(rs, s);
  if (problem.empty() && !html) problem = PrinterProblem(rs, s);
  std::string overflowFolder;
  if (problem.empty() && s.overflowDir)
    problem = OverflowDirProblem(*s.overflowDir, overflowFolder);
  if (!problem.empty()) return CannotStart(problem);

  rs.options = s.options;  // the start-up defaults as the menu keys changed them
  if (!html) ApplyPrinterChoice(rs, s);
  if (s.overflowDir)
    SetOverflowNames(rs, overflowFolder, overflowFolder, overflowFolder,
                     rs.options.overflowPathSet);
  if (html) {
    RunHtml(rs, s);
    return 0;
  }

  if (s.outputName == "-") {
    OpenMainProgram(rs);
    OpenStandardOutput(rs, standardOutput);
  } else {
    OpenRunFiles(rs);
  }
  FinishOptions(rs);
  ProcessMainProgram(rs);
  return 0;
}
