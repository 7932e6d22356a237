// The run from start to end: start-up defaults, set-up, the listing pass, the expansion pass,
// the reports and the totals.
#include "run/run_sequence.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "app/application_reading.h"
#include "app/language_indexes.h"
#include "app/language_listing.h"
#include "app/language_map.h"
#include "calls/call_pages.h"
#include "common/status_rows.h"
#include "common/time_texts.h"
#include "index/index_state.h"
#include "index/proc_tables.h"
#include "listing/page_layout.h"
#include "listing/page_titles.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "platform/io_error.h"
#include "run/overflow_files.h"
#include "run/totals.h"
#include "screen/file_prompts.h"
#include "screen/options_menu.h"
#include "screen/screen_helpers.h"
#include "source/called_files.h"
#include "source/dialect.h"
#include "source/expansion_pass.h"
#include "source/keyword_actions.h"
#include "source/statement_scanner.h"
#include "state/overflow_names.h"
#include "state/run_state.h"
#include "xref/cross_reference.h"
#include "xref/variable_table.h"

namespace {

// ProcessMainProgram calls this before it writes the progress text of its next phase.
void ClearStatusRow(RunState& rs) {
  ClearStepRowFrom(rs, 1);
}

// A run of the whole application lists its other mains and files after the main program, as
// the files it calls are listed: each file once, in one listing, one cross reference and one
// set of indexes. A name too long for the include table is read by the language reading only.
void ListTheWholeApplication(RunState& rs) {
  for (const auto* names : {&rs.names.otherMains, &rs.names.alsoRead})
    for (const std::string& name : *names)
      if (name.size() <= sizeof(Word::chars)) RecordCalledFile(rs, Word(name), false);
}

lang::Lang LangOf(const Dialect& dialect) {
  if (&dialect == &FoxproDialect()) return lang::Lang::foxpro;
  if (&dialect == &ClipperDialect()) return lang::Lang::clipper;
  return lang::Lang::dbase;
}

// The warnings of a batch run name the files the language reading looked for and did not find,
// with the names on disk; a DO of a routine defined in another file is no missing file.
void NoteMissingFiles(RunState& rs, const Application& app) {
  if (!rs.missing.noted) return;
  rs.missing = MissingCalls{};
  rs.missing.noted = true;
  for (const AppFile& file : app.files)
    for (const std::string& name : file.definitionSpellings)
      rs.missing.definitions.insert(CallableName(name));
  for (const AppMissingFile& m : app.missing) {
    const AppFile& file = app.files[size_t(m.file)];
    const lang::Call& call = file.facts.calls[size_t(m.call)];
    std::string key = CallableName(file.callSpellings[size_t(m.call)]);
    if (!rs.missing.calledNames.insert(key).second) continue;
    MissingCall missing;
    missing.name = std::move(key);
    missing.file = m.looked;
    missing.calledBy = file.path;
    missing.line = long(call.place.line);
    missing.unreadable = RegularFileIsThere(ProgramPath(rs, m.looked));
    rs.missing.calls.push_back(std::move(missing));
  }
}

// What the language reading reads: the main program and every file it reaches.
AppRequest LanguageRequest(const RunState& rs) {
  AppRequest request;
  request.folder = rs.names.programFolder;
  request.mains.push_back(rs.names.mainFileName.str());
  for (const std::string& main : rs.names.otherMains) request.mains.push_back(main);
  request.alsoRead = rs.names.alsoRead;
  request.includeFolders = rs.names.includeFolders;
  request.lang = LangOf(*rs.dialect);
  // The files are read on a few cores while the listing is written.
  request.threads = int(std::min(4u, std::thread::hardware_concurrency()));
  return request;
}

}  // namespace

void StartUpDefaults(RunState& rs) {
  ClockTime now = ReadClock(rs.machine.clock);
  rs.counters = RunCounters{};
  rs.page = PageState{};
  rs.counters.startHour = now.hour;
  rs.counters.startMinute = now.minute;
  rs.counters.startSecond = now.second;

  // The menu-loaded options keep their values; everything else starts afresh.
  bool printerSet = rs.options.printerSet;
  bool overflowPathSet = rs.options.overflowPathSet;
  rs.options = RunOptions{};
  rs.options.printerSet = printerSet;
  rs.options.overflowPathSet = overflowPathSet;

  ShortString<4> programExtension = rs.names.programExtension;
  rs.names = RunNames{};
  rs.names.programExtension = programExtension;

  rs.printer = PrinterProfile{};
  rs.source = SourceState{};
  rs.statement = StatementState{};
  rs.block = BlockState{};
  rs.listing = ListingState{};
  CloseOverflowFiles(rs);
  rs.xref = XrefState{};
  rs.index = IndexState{};
  rs.flags = RunFlags{};
  const bool recordMap = rs.map.on;  // chosen before the run, like the menu-loaded options
  const bool allRefs = rs.map.allRefs;
  const bool spill = rs.map.refSpill != nullptr;
  rs.map = RunMap{};
  rs.map.on = recordMap;
  rs.map.allRefs = allRefs;
  if (spill) rs.map.refSpill = std::make_shared<RefSpill>();
}

void StartRun(RunState& rs) {
  StartFileLookups();  // what an earlier run learnt of the folders may be out of date
  StartUpDefaults(rs);
  rs.names.runStamp = DateText(rs.machine.clock) + " at " + TimeText(rs.machine.clock);
  ConsoleWriteLine(rs.machine.console);
}

void OpenMainProgram(RunState& rs) {
  OpenTextReader(rs.files.sourceFile, ProgramPath(rs, rs.names.inputName));
  rs.names.mainFileName = rs.names.inputName;
  rs.names.endOfMainLine = TitleText(rs, "End of Main File: " + rs.names.mainFileName.str());
  rs.map.startsAtFirstRoutine = rs.dialect->startsAtFirstRoutine;
}

void OpenRunFiles(RunState& rs) {
  OpenMainProgram(rs);
  // The input is never touched: an output that is the input file itself is refused.
  if (IsSameFile(ProgramPath(rs, rs.names.inputName), rs.names.outputName))
    RaiseRuntimeError(5, "the output would replace the input", rs.names.outputName);
  // Created after both checks on the input: a run refused above leaves an old output untouched.
  CreateTextWriter(rs.files.listingFile, rs.names.outputName, rs.names.outputNameExact);
  RefuseOutputAsInput(rs, rs.files.sourceFile);  // a printer setting may name it
}

void RunProgram(RunState& rs) {
  StartRun(rs);
  ShowBanner(rs);
  do {
    AskFileNames(rs);
    // Leaving here needs no cleanup of run files, as none has been opened yet.
    if (rs.flags.abortRequested) return;
  } while (!ProgramExists(rs, rs.names.inputName));
  OpenRunFiles(rs);
  RunOptionsMenu(rs);
  // ESC before processing: nothing was written, and an old output stays as it was.
  if (rs.flags.abortRequested) {
    DiscardTextWriter(rs.files.listingFile);
    return;
  }
  ProcessMainProgram(rs);
}

void ProcessMainProgram(RunState& rs) {
  const TrustedFileLookups trusted;  // the names are chosen: the run makes nothing in the folders
  Console& console = rs.machine.console;
  rs.flags.processing = true;
  InitBlockFlags(rs.statement);
  ShowProcessingScreen(rs);

  ClearStatusRow(rs);
  ConsoleWrite(console, "Reading Line #: ");

  const std::string main = rs.names.mainFileName.str();
  rs.names.pageTitle = TitleText(rs, std::string(kListingTitle) + main);
  rs.names.pageSubtitle = kListingSubtitle;
  rs.page.width = rs.options.lineWidth;
  if (rs.options.listingOn) NewPage(rs);

  ConsoleWriteLine(console);
  InitVariableTable(rs);
  if (rs.map.on) MapBeginFile(rs.map, main);
  std::optional<Application> app;
  if (rs.options.languageReading) {
    DiskText disk;
    app = ListLanguageApplication(rs, LanguageRequest(rs), disk);
    FillLanguageIndexes(*app, rs);
  } else {
    ScanStatements(rs);
    ListTheWholeApplication(rs);
    ExpandIncludes(rs);
  }
  CloseTextReader(rs.files.sourceFile);

  if (rs.options.crossReferenceOn)
    rs.names.pageTitle = TitleText(rs, std::string(kCrossReferenceTitle) + main);
  else if (rs.counters.procTableCount > 0)
    rs.names.pageTitle = TitleText(rs, std::string(kProceduresTitle) + main);
  else if (rs.counters.includeCount > 0)
    rs.names.pageTitle = TitleText(rs, std::string(kIncludesTitle) + main);
  rs.names.pageSubtitle = kReportSubtitle;

  PollAbortKey(rs);

  rs.page.width = ReportWidth(rs.options);
  rs.counters.listingLineCount = rs.counters.lineNumber;
  rs.counters.lineNumber = 0;
  NewPage(rs);
  ClearStatusRow(rs);

  if (rs.options.crossReferenceOn) {
    ConsoleWrite(console, "Writing Variable: ");
    WriteCrossReference(rs);
  }

  if (rs.counters.procTableCount > 0 || rs.counters.includeCount > 0) {
    rs.names.pageTitle = TitleText(rs, std::string(kProceduresTitle) + main);
    PollAbortKey(rs);
    ClearStatusRow(rs);
    WriteIndexes(rs);
  }

  if (app) {
    if (rs.map.on) RecordApplication(*app, rs.names.programFolder, rs.map);
    NoteMissingFiles(rs, *app);
  }
  WriteCallPages(rs);
  WriteTotals(rs);
}

// Can be called however far the run came, even when opening the input failed. The result tells
// whether a print job was cancelled, which the caller adds to its message.
bool EndRunAfterError(RunState& rs) {
  CloseTextReader(rs.files.sourceFile);
  CloseTextReader(rs.files.includeFile);
  bool cancelled = DiscardTextWriter(rs.files.listingFile);
  CloseOverflowFiles(rs);
  return cancelled;
}
