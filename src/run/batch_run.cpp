// The batch run: the names as the file prompts take them, the options as the menu keys set
// them, then the same run as the interactive program makes, with nothing asked.
#include "run/batch_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/diagnostics.h"
#include "calls/call_graph.h"
#include "common/run_services.h"
#include "export/json_format.h"
#include "export/tags_file.h"
#include "html/html_folder.h"
#include "html/html_listing_spill.h"
#include "html/html_site.h"
#include "output/code_page.h"
#include "output/text_format.h"
#include "platform/io_error.h"
#include "platform/message.h"
#include "platform/publish.h"
#include "run/application_run.h"
#include "run/batch_progress.h"
#include "run/command_line.h"
#include "run/project_settings.h"
#include "run/run_sequence.h"
#include "screen/file_prompts.h"
#include "screen/options_menu.h"
#include "screen/printer_definitions.h"
#include "site/application_site.h"
#include "source/dialect.h"
#include "state/overflow_names.h"
#include "state/run_state.h"

namespace {

constexpr int kFindings = 1;
constexpr int kCannotStart = 2;
constexpr size_t kLongestName = 64;
constexpr size_t kOverflowFileName = kVariablesOverflowFile.size();

// Why a run cannot start: the file or name concerned and what is wrong with it.
struct Problem {
  std::string file, what;
};

int CannotStart(const Problem& problem) {
  WriteMessage(problem.file, problem.what);
  return kCannotStart;
}

bool StatPath(std::string_view name, struct stat& info) {
  return ::stat(ResolveFileName(name).c_str(), &info) == 0;
}

bool IsFolder(std::string_view name) {
  struct stat info {};
  return StatPath(name, info) && S_ISDIR(info.st_mode);
}

bool HasDot(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

// A whole application's first main is named by its path within the folder as found there (a
// main in a subfolder reads the folder's other files, not its subfolder's). The first main
// whose path is short enough to be the main program of the run comes first; the language
// reading reads the others whatever their length.
std::optional<Problem> TakeApplicationMain(RunState& rs, ApplicationPlan& plan) {
  auto fits = [](const std::string& main) { return main.size() <= kLongestName; };
  auto first = std::find_if(plan.mains.begin(), plan.mains.end(), fits);
  if (first == plan.mains.end())
    return Problem{plan.folder + plan.mains.front(),
                   "the main program's name has more than 64 characters"};
  std::rotate(plan.mains.begin(), first, first + 1);
  const std::string& main = plan.mains.front();
  rs.names.programFolder = plan.folder;
  rs.names.inputName = main;
  const size_t dot = main.rfind('.');
  if (dot != std::string::npos && main.find('/', dot) == std::string::npos)
    rs.names.programExtension = main.substr(dot);
  if (ProgramExists(rs, ProgramPath(rs, main))) return {};
  return Problem{ProgramPath(rs, main), "cannot be read"};
}

// MAIN as the shell gives it: a folder part becomes the program folder, where the main program
// and every program it calls are looked for; the name within it is taken as the input prompt
// takes it. A long name without a dot (customers) also finds customers.prg.
std::optional<Problem> TakeMainProgram(RunState& rs, const BatchSettings& s) {
  std::string path = s.mainName;
  for (char& c : path)
    if (c == '\\') c = '/';
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = path.substr(folder.size());
  if (base.empty() || base == "." || base == "..")
    return Problem{s.mainName, "is a folder, not a program"};
  if (!folder.empty() && !IsFolder(folder)) return Problem{folder, "no such folder"};
  if (base.size() > kLongestName)
    return Problem{s.mainName, "the main program's name has more than 64 characters"};
  rs.names.programFolder = folder;
  InputNameFromTyped(rs, base);
  if (!HasDot(base) && base.size() > 8 && !ProgramExists(rs, ProgramPath(rs, rs.names.inputName)) &&
      ProgramExists(rs, ProgramPath(rs, base + ".prg"))) {
    InputNameFromTyped(rs, base + ".Prg");
  }
  const std::string name = ProgramPath(rs, rs.names.inputName);
  if (ProgramExists(rs, name)) return {};
  if (RegularFileIsThere(name)) return Problem{name, "cannot be read"};
  return Problem{name, "no such main program"};
}

// The language reading names each file as it is on disk: `quillon av` reads AV.PRG, and says
// AV.PRG in every output and message (and names the output AV.json).
void NameMainAsOnDisk(RunState& rs) {
  const std::string& folder = rs.names.programFolder;
  std::string path = ResolveFileName(ProgramPath(rs, rs.names.inputName));
  if (!folder.empty() && path.compare(0, folder.size(), folder) == 0) path.erase(0, folder.size());
  if (path.size() <= kLongestName) rs.names.inputName = path;
}

// The output: one given on the command line is used exactly as given (a printer name aside);
// without one, the main program's name with the extension Fmt, in the current folder.
std::optional<Problem> TakeOutput(RunState& rs, const BatchSettings& s) {
  if (s.outputName == "-") {
    rs.names.outputName = "-";
    return {};
  }
  if (s.outputName.size() > kLongestName)
    return Problem{s.outputName, "the output's name has more than 64 characters"};
  bool printer = false;
  struct stat info {};
  bool exists = false;
  if (s.outputName.empty()) {
    std::string_view input = rs.names.inputName.view();
    const bool json = s.output.format == OutputFormat::json;
    rs.names.outputName = std::string(input.substr(0, input.find('.'))) + (json ? ".json" : ".Fmt");
    exists = StatPath(rs.names.outputName, info);
  } else {
    printer = OutputNameFromTyped(rs, s.outputName);
    if (rs.names.outputName.empty())
      return Problem{s.outputName, "no such printer (LPT1, LPT2, LPT3 or PRN)"};
    if (!printer) {
      rs.names.outputName = s.outputName;
      rs.names.outputNameExact = true;
      exists = ::stat(s.outputName.c_str(), &info) == 0;
    }
  }
  // A device such as /dev/null is written to, never replaced: nothing is lost.
  if (exists && !s.force && !S_ISCHR(info.st_mode))
    return Problem{rs.names.outputName.str(), "the output already exists (--force replaces it)"};
  return {};
}

// The folder for all three overflow files: as the O prompt takes a path, and a name of one or
// two characters (".", "..") as a folder too, never as a DOS drive.
std::optional<Problem> OverflowDirProblem(const std::string& dir, std::string& folder) {
  if (dir.empty())
    folder = "";
  else if (dir.size() <= 2)
    folder = dir.back() == '/' || dir.back() == '\\' ? dir : dir + "/";
  else
    folder = OverflowFolder(dir).str();
  if (dir.size() >= kLongestName || folder.size() + kOverflowFileName > kLongestName)
    return Problem{dir, "the overflow folder's name is too long (at most 51 characters)"};
  if (!IsFolder(folder)) return Problem{dir, "no such overflow folder"};
  return {};
}

// The text output has no printer codes at all, as with --printer=none.
bool WithoutPrinterCodes(const BatchSettings& s) {
  return s.printer == BatchSettings::Printer::none || s.output.format != OutputFormat::dos;
}

std::optional<Problem> PrinterProblem(RunState& rs, const BatchSettings& s) {
  if (WithoutPrinterCodes(s)) return {};
  if (s.printer == BatchSettings::Printer::file && !FileExists(rs, s.printerFile))
    return Problem{s.printerFile, "no such printer definition file"};
  return {};
}

// The printer choice: a definition file (menu P 5 Y name) or no codes at all (P 5 N).
void ApplyPrinterChoice(RunState& rs, const BatchSettings& s) {
  if (s.printer == BatchSettings::Printer::builtIn && !WithoutPrinterCodes(s)) return;
  rs.options.printerSet = true;
  EmptyCodeStrings(rs.printer);
  if (!WithoutPrinterCodes(s)) ReadPrinterDefinition(rs, s.printerFile);
}

// The open output gets the format chosen; the DOS output needs none.
void ApplyOutputFormat(RunState& rs, const OutputChoice& choice) {
  TextWriter& out = rs.files.listingFile;
  if (choice.format == OutputFormat::dos) return;
  CodePage programText;
  if (!LoadCodePage(choice.encoding, programText))
    RaiseRuntimeError(2, "no such code page", choice.encoding);
  if (choice.format == OutputFormat::json)
    UseJsonFormat(out, rs.map, rs.names.programFolder, programText);
  else
    UseTextFormat(out, programText, ColorWanted(choice, ::isatty(out.fd) == 1));
}

// The outputs that are written from the record of the run.
bool NeedsRecord(const BatchSettings& s) {
  return s.options.callTree || s.options.checks || !s.tagsFile.empty() ||
         s.output.format == OutputFormat::json || !s.failOn.Empty();
}

// Whether two names lead to one file: the same file when both exist, else the same path.
bool SamePlace(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  std::error_code error;
  return std::filesystem::absolute(a, error).lexically_normal() ==
         std::filesystem::absolute(b, error).lexically_normal();
}

// An existing file that the run could not write: no write permission for this user, or none
// for anybody (which holds for root too, as for the output).
bool IsReadOnly(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// A tags file is written at the end of the run, so its folder is checked before the run; it is
// replaced without --force only when it is one.
std::string HtmlFolderName(const RunState& rs, const BatchSettings& s);

std::optional<Problem> TagsProblem(const RunState& rs, const BatchSettings& s) {
  if (s.tagsFile.empty()) return std::nullopt;
  std::string folder = std::filesystem::path(s.tagsFile).parent_path().string();
  // The folder of HTML pages is made by the run, before the tags are written into it.
  const bool inPages =
      s.output.format == OutputFormat::html && SamePlace(folder, HtmlFolderName(rs, s));
  if (!folder.empty() && !inPages && !IsFolder(folder)) return Problem{folder, "no such folder"};
  const std::string output = rs.names.outputName.str();
  if (output != "-" && output != "" && SamePlace(s.tagsFile, output))
    return Problem{s.tagsFile, "is the output too"};
  if (SamePlace(s.tagsFile, ResolveFileName(ProgramPath(rs, rs.names.inputName.view()))))
    return Problem{s.tagsFile, "is the main program"};
  if (!s.force && !TagsFileReplaceable(s.tagsFile))
    return Problem{s.tagsFile, "exists and is no tags file (--force replaces it)"};
  if (IsReadOnly(s.tagsFile)) return Problem{s.tagsFile, "is read-only"};
  return std::nullopt;
}

// Standard output as the output; never the main program itself.
void OpenStandardOutput(RunState& rs, int fd) {
  struct stat out {
  }, in{};
  const std::string input = ProgramPath(rs, rs.names.inputName);
  if (::fstat(fd, &out) == 0 && S_ISREG(out.st_mode) && StatPath(input, in) &&
      out.st_dev == in.st_dev && out.st_ino == in.st_ino)
    RaiseRuntimeError(5, "the output would replace the input", input);
  OpenTextWriterOnDescriptor(rs.files.listingFile, fd, "standard output");
}

// Whether warnings go on standard error in the GNU form: in the language reading, and in either
// reading with --fail-on. The dos reading otherwise keeps the messages it always wrote.
bool InGnuForm(const BatchSettings& s) {
  return !s.failOn.Empty() || ReadingOf(s) == BatchSettings::Reading::language;
}

// Whether the findings of the checks go there too: those of --fail-on, and all of them with
// --checks in the GNU form.
bool NamesFindings(const BatchSettings& s) {
  return !s.failOn.Empty() || (s.options.checks && InGnuForm(s));
}

// The #include lines whose file was not read, in the GNU form at the file's name.
std::vector<Diagnostic> IncludeWarnings(const RunState& rs) {
  std::vector<Diagnostic> warnings;
  for (const UnreadInclude& include : rs.missing.includes)
    warnings.push_back(Diagnostic{ResolveFileName(include.program), include.line, include.column,
                                  include.what, false, Check::missing,
                                  include.outside ? "outside" : "not-found"});
  return warnings;
}

// The called programs that were not found, one line each, once a name: as a message, or in the
// GNU form at the place of the call.
void WarnOfMissingCalls(const RunState& rs, const BatchSettings& s, SourceLines& lines) {
  std::vector<Diagnostic> warnings = IncludeWarnings(rs);
  for (const MissingCall& call : rs.missing.calls) {
    if (rs.missing.definitions.count(call.name)) continue;  // a procedure defined later
    const std::string file = ProgramPath(rs, call.file);
    const std::string why = call.unreadable ? "cannot be read" : "not found";
    if (InGnuForm(s)) {
      const std::string caller = ResolveFileName(ProgramPath(rs, call.calledBy));
      Diagnostic d{caller,
                   call.line,
                   lines.ColumnOf(caller, call.line, call.name),
                   ResolveFileName(file) + ": " + why,
                   false,
                   Check::missing,
                   ""};
      warnings.push_back(std::move(d));
      continue;
    }
    WriteMessage(
        file, "called from " + call.calledBy + " line " + std::to_string(call.line) + ", " + why);
  }
  WriteDiagnostics(warnings);
}

// After every output is written: the warnings, the findings of the checks in the GNU form, and
// the exit status (1 when a check named by --fail-on found something).
int FinishRun(const RunState& rs, const BatchSettings& s) {
  SourceLines lines;
  WarnOfMissingCalls(rs, s, lines);
  if (rs.map.on && NamesApplication(s))
    WriteDiagnostics(UnreachedFiles(rs.map, rs.names.programFolder));
  if (!NamesFindings(s) || !rs.map.on) return 0;
  std::vector<Diagnostic> findings =
      RecordFindings(rs.map, AnalyseCalls(rs.map), rs.names.programFolder, lines);
  const bool fails = FailsRun(findings, s.failOn);
  // Without --checks, only the findings that fail the run are named.
  if (!s.options.checks)
    std::erase_if(findings, [&s](const Diagnostic& d) { return !s.failOn.Has(d.check); });
  WriteDiagnostics(findings);
  return fails ? kFindings : 0;
}

// The folder of pages: as given (a slash at its end says only that it is a folder), or MAIN's
// name with ".html" in the current folder.
std::string HtmlFolderName(const RunState& rs, const BatchSettings& s) {
  if (!s.outputName.empty()) {
    std::string folder = s.outputName;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  std::string_view input = rs.names.inputName.view();
  return std::string(input.substr(0, input.find('.'))) + ".html";
}

std::optional<Problem> HtmlOutputProblem(const RunState& rs, const BatchSettings& s) {
  if (s.outputName == "-") return Problem{"-", "the HTML output is a folder, not a stream"};
  const std::string folder = HtmlFolderName(rs, s);
  std::string why = HtmlFolderProblem(folder, s.force);
  if (why.empty()) return {};
  return Problem{folder, why};
}

// A message of the run names the user's output, never the new folder beside it nor a file of
// it (which will not be there).
void NameTheOutput(RuntimeError& error, const std::string& staging, const std::string& folder) {
  if (error.fileName.compare(0, staging.size(), staging) == 0) error.fileName = folder;
}

// The tags file inside the folder of pages is written into the new folder, before it is
// published; its paths are worked out from where it will be.
bool TagsInPages(const RunState& rs, const BatchSettings& s) {
  if (s.tagsFile.empty()) return false;
  std::string folder = std::filesystem::path(s.tagsFile).parent_path().string();
  return SamePlace(folder.empty() ? "." : folder, HtmlFolderName(rs, s));
}

// Which of the outputs' names were free when the run started: those are published only while
// they still are.
struct FreeNames {
  bool output = false, tags = false;
};

bool IsFree(const std::string& name) {
  struct stat info {};
  return !name.empty() && ::lstat(name.c_str(), &info) != 0;
}

// The same run as for the printed report, its listing handed as records to a spill in a new
// folder beside the output (the reports after it fill the record of the run as they are
// written, their bytes going nowhere); the pages are written from the records and the record
// of the run.
void WriteDosSite(RunState& rs, const CodePage& programText, const std::string& staging) {
  ListingSpill listing(staging);
  CreateTextWriter(rs.files.listingFile, "/dev/null");
  FinishOptions(rs);
  rs.missing.noted = true;
  rs.listing.sink = &listing;
  struct SinkTakenBack {
    RunState& rs;
    ~SinkTakenBack() { rs.listing.sink = nullptr; }
  } takenBack{rs};
  ProcessMainProgram(rs);
  rs.listing.sink = nullptr;
  listing.Finish();
  WriteHtmlSite(rs, programText, listing, staging);
}

lang::Lang LanguageOf(const Dialect& dialect) {
  if (&dialect == &FoxproDialect()) return lang::Lang::foxpro;
  if (&dialect == &ClipperDialect()) return lang::Lang::clipper;
  return lang::Lang::dbase;
}

// The language reading's run, its report going nowhere; the site of the application is
// written from the record of the run, each file read again for its own page.
void WriteLanguageSite(RunState& rs, const CodePage& programText, const std::string& folder,
                       const std::string& staging) {
  CreateTextWriter(rs.files.listingFile, "/dev/null");
  FinishOptions(rs);
  rs.missing.noted = true;
  ProcessMainProgram(rs);
  site::SiteRequest request;
  request.programFolder = rs.names.programFolder;
  std::string title = std::filesystem::path(folder).filename().string();
  if (title.size() > 5 && title.compare(title.size() - 5, 5, ".html") == 0)
    title.resize(title.size() - 5);
  request.title = title;
  request.lang = LanguageOf(*rs.dialect);
  request.programText = &programText;
  request.folder = staging;
  request.threads = int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  site::WriteApplicationSite(rs.map, request);
}

// The pages are written in a new folder beside the output, held to take the output's place at
// the end.
void RunHtml(RunState& rs, const BatchSettings& s, const FreeNames& free) {
  CodePage programText;
  if (!LoadCodePage(s.output.encoding, programText))
    RaiseRuntimeError(2, "no such code page", s.output.encoding);
  const std::string folder = HtmlFolderName(rs, s);
  SetHtmlPageOptions(rs.options);
  EmptyCodeStrings(rs.printer);  // the records mark the keywords: no codes in the text
  rs.map.on = true;
  // The dos reading's pages read each name's references at their place: they wait in a file.
  if (!rs.options.languageReading && !NamesApplication(s)) {
    rs.map.allRefs = false;
    rs.map.refSpill = std::make_shared<RefSpill>();
  }
  const std::string staging = MakeStagingFolder(folder);
  try {
    OpenMainProgram(rs);
    rs.names.outputName = folder;
    if (rs.options.languageReading)
      WriteLanguageSite(rs, programText, folder, staging);
    else
      WriteDosSite(rs, programText, staging);
    if (TagsInPages(rs, s))
      WriteTagsFile(rs.map, rs.names.programFolder, s.tagsFile, free.tags,
                    staging + "/" + std::filesystem::path(s.tagsFile).filename().string());
  } catch (RuntimeError& error) {
    RemoveFolder(staging);
    NameTheOutput(error, staging, folder);
    throw;
  } catch (...) {
    RemoveFolder(staging);
    throw;
  }
  HoldFolderForPublishing(staging, folder, !free.output);
}

// A whole application (a folder, or several mains) is read in the language reading: its plan,
// the first main as the main program of the run, and the output named after the folder.
std::optional<Problem> TakeApplication(BatchSettings& s, const ProjectFile& project,
                                       ApplicationPlan& plan) {
  if (s.reading == BatchSettings::Reading::dos)
    return Problem{project.reading == "dos" ? project.path : "--reading=dos",
                   "a whole application is read in the language reading, not the dos reading"};
  s.reading = BatchSettings::Reading::language;
  plan = PlanApplication(s, project, LanguageCallsOf(*s.dialect, project.includeFolders));
  if (!plan.problem.empty()) return Problem{plan.problemFile, plan.problem};
  if (s.mains.size() == 1) s.mainName = plan.folder + plan.mains.front();
  if (s.outputName.empty() && !s.noReport) {
    const OutputFormat format = s.output.format;
    s.outputName = plan.outputStem + (format == OutputFormat::html   ? ".html"
                                      : format == OutputFormat::json ? ".json"
                                                                     : ".Fmt");
  }
  return std::nullopt;
}

// Everything after the checks: the run, its outputs held aside, then published together.
int RunChecked(RunState& rs, const BatchSettings& s, int standardOutput, const FreeNames& free) {
  if (s.output.format == OutputFormat::html) {
    RunHtml(rs, s, free);
    if (!s.tagsFile.empty() && !TagsInPages(rs, s))
      WriteTagsFile(rs.map, rs.names.programFolder, s.tagsFile, free.tags);
    PublishHeldOutputs();
    return FinishRun(rs, s);
  }

  if (s.outputName == "-") {
    OpenMainProgram(rs);
    OpenStandardOutput(rs, standardOutput);
  } else {
    rs.files.listingFile.publishLater = true;
    rs.files.listingFile.nameWasFree = free.output;
    OpenRunFiles(rs);
  }
  ApplyPrinterChoice(rs, s);  // once the output is open: the definition file cannot be it
  ApplyOutputFormat(rs, s.output);
  FinishOptions(rs);
  rs.missing.noted = true;
  ProcessMainProgram(rs);
  if (!s.tagsFile.empty()) WriteTagsFile(rs.map, rs.names.programFolder, s.tagsFile, free.tags);
  PublishHeldOutputs();
  return FinishRun(rs, s);
}

}  // namespace

int RunBatch(RunState& rs, const BatchSettings& given, int standardOutput) {
  BatchSettings s = given;
  const bool application = NamesApplication(s);
  ProjectFile project;
  const std::string found = application ? FindProjectFile(ApplicationFolder(s)) : "";
  if (std::optional<SettingsProblem> wrong = ResolveSettings(s, found, project))
    return CannotStart(Problem{wrong->place, wrong->what});
  ApplicationPlan plan;
  if (application) {
    if (std::optional<Problem> wrong = TakeApplication(s, project, plan))
      return CannotStart(*wrong);
  }
  if (s.noReport) s.outputName = "/dev/null";  // the passes run; what they write goes nowhere
  const bool html = s.output.format == OutputFormat::html;
  rs.progress = std::make_unique<BatchProgress>(rs);
  StartRun(rs);
  std::optional<Problem> problem =
      application && !plan.mains.empty() ? TakeApplicationMain(rs, plan) : TakeMainProgram(rs, s);
  if (application && !plan.mains.empty()) {
    rs.names.otherMains.assign(plan.mains.begin() + 1, plan.mains.end());
    rs.names.alsoRead = plan.alsoRead;
  }
  rs.names.includeFolders = project.includeFolders;
  if (!problem && ReadingOf(s) == BatchSettings::Reading::language && !html) NameMainAsOnDisk(rs);
  if (!problem) problem = html ? HtmlOutputProblem(rs, s) : TakeOutput(rs, s);
  if (!problem) problem = PrinterProblem(rs, s);
  if (!problem) problem = TagsProblem(rs, s);
  std::string overflowFolder;
  if (!problem && s.overflowDir) problem = OverflowDirProblem(*s.overflowDir, overflowFolder);
  if (problem) return CannotStart(*problem);
  FreeNames free;  // as the checks found them
  const std::string output = rs.names.outputName.str();
  free.output = IsFree(html                       ? HtmlFolderName(rs, s)
                       : rs.names.outputNameExact ? output
                                                  : ResolveFileName(output));
  free.tags = IsFree(s.tagsFile);

  rs.options = s.options;  // the start-up defaults as the menu keys changed them
  rs.dialect = s.dialect;
  rs.options.languageReading = ReadingOf(s) == BatchSettings::Reading::language;
  // The language reading finds the listing lines of its facts in the record's line runs.
  if (NeedsRecord(s) || application || rs.options.languageReading) {
    rs.map.on = true;
    rs.map.allRefs =
        html || application || rs.options.languageReading || s.output.format == OutputFormat::json;
    // The JSON document of the dos reading reads the references once, in order: they wait
    // for it in a file, not in memory.
    if (rs.map.allRefs && !html && !application && !rs.options.languageReading) {
      rs.map.allRefs = false;
      rs.map.refSpill = std::make_shared<RefSpill>();
    }
  }
  if (s.overflowDir)
    SetOverflowNames(rs, overflowFolder, overflowFolder, overflowFolder,
                     rs.options.overflowPathSet);
  try {
    return RunChecked(rs, s, standardOutput, free);
  } catch (...) {
    DropHeldOutputs();  // a failed run puts none of its outputs in place
    throw;
  }
}
