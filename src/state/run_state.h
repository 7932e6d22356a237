// The one record that holds the whole run: options, printer strings, counters, files, names,
// scanner and block state, the tables of every subsystem, and the machine it runs on.
//
// How the line being listed travels
// ---------------------------------
// A source line goes through four hands, and these fields carry it between them.
//
// The reader (source/line_reader) fetches a line when the scanner asks for the character after
// the end of the current one. Before it reads, it lists the line just scanned (if linePending)
// and raises counters.lineNumber. It classifies the raw line as read (a ";" continues it only
// as the very last byte), stores it trimmed in source.lineText, copies that to
// source.pendingLine, sets linePending, resets emphasisShift and puts curCol on 1 with curChar
// a blank: every line starts with one blank before its text and ends with one after it.
//
// The scanner (source/statement_scanner) reads lineText only, through NextChar, upper-cased, at
// curCol. A word's start in lineText is source.wordStart.
//
// The keyword actions (source/keyword_actions) change pendingLine, never lineText: a keyword
// gets its printer codes and capitals (listing/EmphasizeKeyword), a name its initials
// (CapitalizeName). Printer codes put before the current word shift it within pendingLine:
// source.emphasisShift counts those bytes, so the word is at wordStart + emphasisShift; and
// source.invisibleCount counts every code byte of the line, since they take no column when the
// writer measures the line against the width. The actions also move block.blockDepth as blocks
// open and close, and record the bar column of a new level (block.barOffset).
//
// The writer (listing/WriteListingLine) lists pendingLine when the reader moves on. The D
// column is blockDepth as the scan left it; the bars are drawn for block.previousDepth, the
// levels open before the line, one fewer on a line that closes or splits a block
// (dropOneBar). When it is done, previousDepth takes blockDepth (unless an "End of Procedure "
// separator is still due) and invisibleCount is 0, ready for the next line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "map/run_map.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/short_string.h"
#include "state/dialect.h"
#include "state/overflow_names.h"
#include "state/page_state.h"
#include "state/printer_profile.h"
#include "state/statement_state.h"
#include "state/xref_state.h"

// The index floor's own part of the record (index/index_state.h): its tables are that floor's
// types, so the record holds it by reference, made and freed where every part is known.
struct IndexState;
// Whoever watches the run (common/progress.h): the passes tell it their steps.
class Progress;

class ListingSink;
struct ListingSpan;

// The user's options (menu letters in the comments).
struct RunOptions {
  bool listingOn = true;           // L
  bool underlineKeywords = false;  // U
  bool capitalizeKeywords = true;  // C
  bool highlightKeywords = false;  // H
  bool formattingOn = true;        // F
  uint8_t formatChar = '|';        // F
  bool suppressPaging = false;     // S
  bool crossReferenceOn = true;    // R
  bool indexAlpha = true;          // B
  bool indexNumeric = true;        // B
  bool indexBoth = true;           // B
  int lineWidth = 130;             // W: the listing's; the reports' is ReportWidth
  bool compressedPrint = true;     // N
  bool printerSet = false;         // P (kept as loaded by the start-up defaults)
  int pageLength = 60;             // T
  bool overflowPathSet = false;    // O (kept as loaded by the start-up defaults)
  bool expandFiles = true;         // E
  bool callTree = false;           // the call tree pages (command line only)
  bool checks = false;             // the checks pages (command line only)
  // The language reading (command line only): the record of the run takes its definitions,
  // calls, names and references from the application reading (app/).
  bool languageReading = false;
};

// Counters. Line numbers are floating-point counts; the others are plain integers wide enough
// never to wrap.
struct RunCounters {
  double lineNumber = 0;        // number of the listing line being prepared
  double sourceLinesRead = 0;   // source lines read, as the status row counts them
  double listingLineCount = 0;  // listing lines numbered, as the totals count them
  int includeCount = 0;         // entries in the in-memory include table
  int includeSpillCount = 0;    // include records moved to the include overflow file
  int procTableCount = 0;       // entries in the in-memory procedure table
  int procSpillCount = 0;       // procedure records moved to the procedures overflow file
  int procedureCount = 0;       // procedures written by the alphabetic index
  long distinctVariables = 0;   // different names written by the cross reference
  long variableUses = 0;        // variable references recorded
  int openProcedures = 0;       // definitions whose "End of Procedure " separator is still due
  int startHour = 0, startMinute = 0, startSecond = 0;
};

struct RunFiles {
  TextReader sourceFile;   // the main program
  TextReader includeFile;  // the called file being listed
  TextWriter listingFile;  // the output: a disk file or a printer
};

struct RunNames {
  FileName inputName;
  // The folder of a main program named with one ("src/", "/home/a/app/"), in front of the main
  // program and of every program it calls; empty: the current folder. inputName is the name
  // within it, so the run shows what a run started in that folder shows.
  std::string programFolder;
  ShortString<4> programExtension = ".PRG";  // kept as loaded by the start-up defaults
  FileName outputName;
  bool outputNameExact = false;  // a name given on the command line: no other letter case
  FileName mainFileName;
  FileName includeName;
  Line endOfMainLine;  // see TitleText
  FileName varOverflowName = kVariablesOverflowFile;
  FileName procOverflowName = kProceduresOverflowFile;
  FileName incOverflowName = kIncludesOverflowFile;
  ShortString<30> runStamp;
  Line pageTitle;  // see TitleText
  HeadingText pageSubtitle;
  FileName currentProcName;
  FileName nextProcName;
  ShortString<10> procHeaderWord;
  // A run of the whole application (a folder, or several mains): the mains after the first
  // and every other program file to read, names within programFolder. Empty for one main.
  std::vector<std::string> otherMains;
  std::vector<std::string> alsoRead;
  std::vector<std::string> includeFolders;  // where an #include is looked for next
};

// A keyword emphasised with the U or H option, for an output that marks emphasis its own way:
// the position of its first byte in the scanned line and its length.
struct EmphasisSpan {
  int start = 0;
  int length = 0;
  bool bold = false;       // H
  bool underline = false;  // U
};

// The source reader's and the scanner's position in the current line.
struct SourceState {
  Line lineText;             // the current source line, trimmed
  int trimmedFrom = 0;       // the blanks trimmed from its start: lineText's column 1 is after
  int curCol = 1;            // position in lineText of the next character to deliver
  uint8_t curChar = 0;       // the character delivered last, upper-cased
  Line pendingLine;          // listing text of the current line
  bool linePending = false;  // pendingLine is still to be listed
  int wordStart = 0;         // position in lineText of the word being acted on
  int emphasisShift = 0;     // printer-code bytes put into pendingLine before the current word
  int invisibleCount = 0;    // printer-code bytes in pendingLine
  // The emphasised keywords of the scanned line, in order; kept only when the output has a
  // format, which carries no printer codes.
  std::vector<EmphasisSpan> emphasis;
};

// Per nesting level, the column recorded for that level's bar. Every level has an entry: levels
// above 50, level 0 and negative levels too.
struct LevelColumns {
  std::vector<int> entries;  // entries[i] is level lowest + i
  int lowest = 0;
};

// Block tracking, drawn by the listing writer.
struct BlockState {
  int blockDepth = 0;     // levels open after what has been scanned of the line
  int previousDepth = 0;  // levels open before the line: the bars the writer draws
  LevelColumns barOffset;
  int keywordCol = 0;  // where the last keyword starts in lineText: the bar column of a level
  bool dropOneBar = false;
  bool caseArmLine = false;
  bool procedureEndPending = false;
  bool procedureEndsAfterLine = false;  // FoxPro's ENDPROC: the procedure ends with this line
  bool procHeaderPending = false;
};

struct ListingState {
  Line barText;
  // Where the listing text now stands against the scanned line: a byte at position p of the
  // scanned line is at p + textShift of the text being written.
  int textShift = 0;
  // The bars of the levels drawn lately, kept while their columns and the bar character stay:
  // barRun joins each level's blanks and bar (not cut to 255 bytes); level i took the blanks
  // barColumns[i - 1] and ends at barEnds[i - 1].
  std::string barRun;
  std::vector<int> barColumns;
  std::vector<size_t> barEnds;
  char barChar = 0;
  // The number field of the last line composed (five columns or more) and its number, a whole
  // number or -1: the next line's field is counted on from it.
  double numberShown = -1;
  int numberLength = 0;
  char numberField[64] = {};
  // Takes each listing line as a record in place of the output's bytes; null: the output.
  ListingSink* sink = nullptr;
  // For a sink, what a reader that takes the program's words apart found in the line being
  // listed: keywords with their emphasis, names, comments and literals, in order, each `begin`
  // a position of source.pendingLine as EmphasisSpan::start is. When set, a program line's
  // record gives these in place of the keyword spans and says that its spans mark every
  // comment and literal. Null: the keyword spans only.
  const std::vector<ListingSpan>* marks = nullptr;
};

struct RunFlags {
  bool abortRequested = false;
  bool inputEnded = false;
  bool inIncludeFile = false;
  // The source is being read or the reports written. Before that, at the prompts and in the
  // menu, keys typed ahead are answers, not something for the abort poll to swallow.
  bool processing = false;
};

// A called program that was looked for and not found (or found unreadable).
struct MissingCall {
  std::string name;      // as called, in the form CallableName gives
  std::string file;      // the name looked for
  std::string calledBy;  // the program that called it
  long line = 0;         // the line of that program
  bool unreadable = false;
};

// An #include line whose file is not read: missing, or outside the application's folders.
struct UnreadInclude {
  std::string program;  // the program holding the line, as a path to it
  long line = 0;
  int column = 0;  // of the file's name
  std::string what;
  bool outside = false;  // found, but outside the application's folders
};

// Called programs that are missing, for the warnings of a batch run. A DO may name a procedure
// that is defined further on, so the warnings wait for the end of the run.
struct MissingCalls {
  bool noted = false;                           // only batch runs keep them
  std::vector<MissingCall> calls;               // the first call of each name, in order
  std::unordered_set<std::string> calledNames;  // upper-cased names already noted
  std::unordered_set<std::string> definitions;  // upper-cased procedure and function names
  std::vector<UnreadInclude> includes;          // in the order met
};

struct ScreenState {
  int savedScreenMode = 3;
  uint8_t savedTextAttr = 0x07;
};

struct RunState {
  RunState();  // in run/run_record.cpp, which knows every part
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  RunOptions options;
  PrinterProfile printer;
  RunCounters counters;
  PageState page;
  RunFiles files;
  RunNames names;
  SourceState source;
  StatementState statement;
  BlockState block;
  ListingState listing;
  XrefState xref;
  IndexState& index;
  RunFlags flags;
  MissingCalls missing;
  ScreenState screen;
  RunMap map;  // the facts of the run, for the outputs that need them
  // The processing screen's foot unless the run puts another (a command-line run does).
  std::unique_ptr<Progress> progress;
  Machine machine;
  const Dialect* dialect;  // chosen before the run, never changed in it
};

// The width of the report pages after the listing: five columns fewer than the listing's.
inline int ReportWidth(const RunOptions& options) {
  return options.lineWidth - 5;
}

// A program's path: programFolder in front of a relative name.
std::string ProgramPath(const RunState& rs, std::string_view name);
// A page title or the end-of-main line: the dos reading keeps its first 35 characters, as the
// DOS program did; the language reading keeps a main's path in the application whole.
Line TitleText(const RunState& rs, std::string_view text);
// The form in which called names and procedure names are compared for the missing-call
// warnings: the leading letters, digits and "_" of at most 32 characters, upper-cased.
std::string CallableName(std::string_view name);

// The bar column recorded for a nesting level (any level; a new one reads 0).
int& BarOffset(LevelColumns& bars, int level);
