// Parsing the batch command line: every option sets what its menu key would set.
#include "run/command_line.h"

#include <string_view>

#include "output/code_page.h"
#include "platform/format.h"

namespace {

// Turns the arguments of the batch command line into a CommandLine: an action, the settings of the
// run and, on failure, an error text. ParseCommandLine walks the arguments once from left to
// right, so a later option overwrites what an earlier one set. Switches come from the kFlags
// table, and options with a value go through ApplyValueOption, which is also the one place that
// knows their names. Checks that involve two options wait until the walk is over. ReadingOf is for
// use after parsing and works out the reading when none was given.
struct Flag {
  const char* name;
  bool RunOptions::*field;
  bool value;
};

// The options that switch one setting, each as its menu key toggles it from the default.
const Flag kFlags[] = {
    {"--no-listing", &RunOptions::listingOn, false},
    {"--underline", &RunOptions::underlineKeywords, true},
    {"--no-capitalize", &RunOptions::capitalizeKeywords, false},
    {"--highlight", &RunOptions::highlightKeywords, true},
    {"--no-format", &RunOptions::formattingOn, false},
    {"--no-pages", &RunOptions::suppressPaging, true},
    {"--no-xref", &RunOptions::crossReferenceOn, false},
    {"--normal-print", &RunOptions::compressedPrint, false},
    {"--no-expand", &RunOptions::expandFiles, false},
    {"--call-tree", &RunOptions::callTree, true},
    {"--checks", &RunOptions::checks, true},
};

// The ranges the menu's help lines give.
constexpr long kWidestLine = 255;
constexpr long kLongestPage = 255;

// A number typed at the W or T prompt, or one of its letters.
bool ParseSetting(std::string_view text, char letterA, long valueA, char letterB, long valueB,
                  long& value) {
  // Adding 32 turns an ASCII capital into its small letter ('N' is 78, 'n' is 110), so callers
  // must pass the letters as capitals.
  if (text.size() == 1 && (text[0] == letterA || text[0] == letterA + 32))
    return value = valueA, true;
  if (text.size() == 1 && (text[0] == letterB || text[0] == letterB + 32))
    return value = valueB, true;
  // Only digits get through, so "-5", "+5" and " 5" are refused and no negative number comes out.
  // Zero and the upper limit are left to the caller.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return ParseInteger(text, value);
}

// Clearing all three first means that at most one is set afterwards, whatever an earlier --index
// chose. The assignments return the true they store; "none" returns true with all three off, and
// an unknown word returns false.
bool SetIndex(RunOptions& o, std::string_view choice) {
  o.indexAlpha = o.indexNumeric = o.indexBoth = false;
  if (choice == "both") return o.indexBoth = true;
  if (choice == "alpha") return o.indexAlpha = true;
  if (choice == "numeric") return o.indexNumeric = true;
  return choice == "none";
}

// Naming a bar also turns formatting back on, so in "--no-format --bar=#" the later option wins.
bool SetBar(RunOptions& o, std::string_view bar) {
  o.formattingOn = true;
  if (bar == "box") return o.formatChar = 179, true;
  // Exactly one byte is taken. An empty value is refused, and so is a character that UTF-8 writes
  // as several bytes, such as a box line typed in a UTF-8 terminal; "box" is the way to ask for
  // that one.
  if (bar.size() != 1) return false;
  // Where char is signed, a byte above 127 is negative; the cast gives its value from 0 to 255, so
  // the byte hex b3 is stored as 179, the same as "box".
  o.formatChar = uint8_t(bar[0]);
  return true;
}

// A wrong value and an unknown name are kept apart because IsValueOption asks only about the name.
enum class Applied { yes, badValue, unknownName };

// Applies one option that takes a value ("--name=value" or "--name value"); with badValue,
// `error` may say why beyond "bad value".
Applied ApplyValueOption(BatchSettings& s, std::string_view name, std::string_view value,
                         std::string& error) {
  RunOptions& o = s.options;
  long number = 0;
  if (name == "--output") {
    // This is the pattern of the whole chain: a good value is stored and returns at once, and
    // whatever does not return falls through to badValue at the end, with `error` filled in where
    // there is more to say.
    if (!value.empty()) return s.outputName = std::string(value), Applied::yes;
    error = "the output name is empty";
  } else if (name == "--bar") {
    if (SetBar(o, value)) return Applied::yes;
  } else if (name == "--index") {
    if (SetIndex(o, value)) return Applied::yes;
  } else if (name == "--width") {
    // ParseSetting lets 0 through, so the lower limit is tested here: "n" gives 78, while 0 and
    // 256 are refused. widthGiven records that the width was asked for, which the number alone
    // cannot show when it equals the default.
    if (ParseSetting(value, 'N', 78, 'W', 132, number) && number >= 1 && number <= kWidestLine)
      return o.lineWidth = int(number), s.widthGiven = true, Applied::yes;
    error = "1 to 255, N or W";
  } else if (name == "--page-length") {
    // No lower limit is needed, since ParseSetting gives no negative number and 0 is a valid
    // length.
    if (ParseSetting(value, 'S', 60, 'N', 82, number) && number <= kLongestPage) {
      o.pageLength = int(number);
      // A page of no lines means no page breaks, so paging is switched off as --no-pages does.
      if (number == 0) o.suppressPaging = true;
      return Applied::yes;
    }
    error = "0 to 255, S or N";
  } else if (name == "--printer") {
    // The word is taken before any file name, so a definition file that is itself called "none"
    // has to be written as ./none.
    if (value == "none") return s.printer = BatchSettings::Printer::none, Applied::yes;
    if (!value.empty()) {
      s.printer = BatchSettings::Printer::file;
      s.printerFile = std::string(value);
      return Applied::yes;
    }
  } else if (name == "--dialect") {
    if (const Dialect* d = FindDialect(value))
      return s.dialect = d, s.dialectGiven = true, Applied::yes;
    error = "dbase, foxpro or clipper";
  } else if (name == "--reading") {
    // Until one of these two is given `reading` stays empty, and ReadingOf then chooses by format
    // and dialect.
    if (value == "dos") return s.reading = BatchSettings::Reading::dos, Applied::yes;
    if (value == "language") return s.reading = BatchSettings::Reading::language, Applied::yes;
    error = "dos or language";
  } else if (name == "--overflow-dir") {
    if (!value.empty()) return s.overflowDir = std::string(value), Applied::yes;
  } else if (name == "--tags") {
    if (!value.empty()) return s.tagsFile = std::string(value), Applied::yes;
    error = "the tags file's name is empty";
  } else if (name == "--format") {
    // Assigned for every --format, not just for "none", so a later --format=text takes back an
    // earlier --format=none.
    s.noReport = value == "none";  // no report at all; the passes run as for dos
    // The format is dos here although no report is written, so code that asks about dos output has
    // to look at noReport too, as ReadingOf does.
    if (s.noReport) return s.output.format = OutputFormat::dos, Applied::yes;
    if (ParseOutputFormat(value, s.output.format)) return Applied::yes;
    error = OutputFormatNames() + "|none";
  } else if (name == "--encoding") {
    // The name is checked while parsing, so an unusable code page is reported as a bad option
    // before a run starts.
    if (IsCodePageName(value))
      return s.output.encoding = std::string(value), s.encodingGiven = true, Applied::yes;
    error = "no code page of one byte per character that iconv knows";
  } else if (name == "--color") {
    if (ParseColorChoice(value, s.output.color)) return Applied::yes;
    error = "auto, always or never";
  } else if (name == "--project") {
    if (!value.empty()) return s.projectFile = std::string(value), Applied::yes;
    error = "the project file's name is empty";
  } else if (name == "--fail-on") {
    std::string bad;
    if (ParseCheckList(value, s.failOn, bad)) return Applied::yes;
    error = CheckNames();
  } else {
    // No setting has been changed when this is returned.
    return Applied::unknownName;
  }
  return Applied::badValue;
}

// Tries the name with an empty value on settings that are thrown away. A known name gives yes or
// badValue, as "--width" does, and only an unknown one gives unknownName. The names therefore need
// no second list: an option added to ApplyValueOption is recognised here too.
bool IsValueOption(std::string_view name) {
  BatchSettings scratch;
  std::string error;
  return ApplyValueOption(scratch, name, "", error) != Applied::unknownName;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // With no arguments the result keeps its initial action; the batch action is set only when there
  // is something to parse.
  if (args.empty()) return cl;
  cl.action = CommandLine::Action::batch;
  BatchSettings& s = cl.settings;
  // Marks the result as an error and returns a copy of it, so a caller can write "return
  // fail(...)". The settings read so far stay in the result, which is why the action has to be
  // looked at first.
  auto fail = [&cl](std::string message) {
    cl.action = CommandLine::Action::error;
    cl.error = std::move(message) + " (see --help)";
    return cl;
  };
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone "-" is too short to be an option and counts as a name. After "--" everything does, so
    // a main program whose name begins with a dash can still be given.
    bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      // mainName is the first name only, while mains collects them all in the order given.
      if (s.mains.empty()) s.mainName = args[i];
      s.mains.push_back(args[i]);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Help and version end the walk at once: a mistake further on is not reported, but one before
    // them already has been.
    if (arg == "--help" || arg == "-h") return cl.action = CommandLine::Action::help, cl;
    if (arg == "--version") return cl.action = CommandLine::Action::version, cl;
    if (arg == "--force") {
      s.force = true;
      continue;
    }
    // A bare -o becomes the long name and then takes its value from the next argument like any
    // other option.
    if (arg == "-o") arg = "--output";
    bool matched = false;
    // The whole argument has to match, so "--underline=yes" is not found here; it is split at the
    // = further down and refused as an unknown option.
    for (const Flag& flag : kFlags)
      if (arg == flag.name) {
        s.options.*flag.field = flag.value;
        matched = true;
      }
    // The flag is needed because a continue inside the table loop would only move on to the next
    // table entry.
    if (matched) continue;
    // The value after "=", glued to -o, or in the next argument.
    std::string_view name = arg, value;
    // Tested before the search for "=", so the rest of the argument is the name as it stands:
    // "-oa=b" writes to "a=b".
    if (arg.size() > 2 && arg.substr(0, 2) == "-o") {
      name = "--output";
      value = arg.substr(2);
    } else if (size_t equals = arg.find('='); arg.substr(0, 2) == "--" && equals != arg.npos) {
      // The split is at the first "=", so the value may hold more of them: "--bar==" draws the
      // bars with "=". An empty value, as in "--width=", is passed on and refused; the next
      // argument is not used for it.
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    } else if (!IsValueOption(arg)) {
      // Asked before the test for a missing value, so a mistyped option at the end of the line is
      // called unknown and not said to need a value.
      return fail("unknown option " + std::string(arg));
    } else if (i + 1 == args.size()) {
      // Uses the argument as typed, since `arg` may have been changed from -o to --output.
      return fail(std::string(args[i]) + " needs a value");
    } else {
      // The next argument is taken even when it begins with a dash, which is what makes "-o -"
      // work; it also means that "-o --force" names an output "--force". The index moves on so
      // that the value is not read again as a main program.
      value = args[++i];
    }
    std::string why;
    switch (ApplyValueOption(s, name, value, why)) {
      case Applied::yes:
        break;
      case Applied::unknownName:
        // Reached only by the form with "=", since a name without one has already passed
        // IsValueOption.
        return fail("unknown option " + std::string(name));
      case Applied::badValue:
        // --bar, --index, --printer and --overflow-dir give no reason of their own, so they get
        // this general one.
        if (why.empty()) why = "not a value it takes";
        return fail("bad value for " + std::string(name) + ": \"" + std::string(value) + "\" (" +
                    why + ")");
    }
  }
  // An empty string as the first name ends here too, since it leaves mainName empty even though
  // mains has an entry.
  if (s.mainName.empty()) return fail("no main program named");
  // Checked after the loop so that -o and --format=none conflict in either order.
  if (s.noReport && !s.outputName.empty())
    return fail("--format=none writes no report: -o has nothing to name");
  return cl;
}

BatchSettings::Reading ReadingOf(const BatchSettings& s) {
  // An explicit --reading wins over everything below, so dos can be asked for with any format or
  // dialect.
  if (s.reading) return *s.reading;
  // --format=none writes no printer bytes: its record is the language reading's.
  const bool printerBytesOfDbase =
      s.output.format == OutputFormat::dos && !s.noReport && s.dialect == &DbaseDialect();
  // With no --reading given, dBASE with --format=dos gives dos; the same dialect with json gives
  // language, and so does FoxPro with --format=dos. The dialect is compared by address, so
  // `dialect` has to point at the very object DbaseDialect returns.
  return printerBytesOfDbase ? BatchSettings::Reading::dos : BatchSettings::Reading::language;
}

std::string VersionText() {
  return "quillon 1.0\n";
}

// The text is one literal made of adjacent pieces, so each line needs its own "\n". The limits and
// letter values in it are copies: a change to kWidestLine, kLongestPage or the numbers passed to
// ParseSetting has to be repeated here and in the error texts of ApplyValueOption. A new option
// needs its entry here as well, since nothing ties this text to the parser.
std::string UsageText() {
  return "Usage: quillon                        the interactive program\n"
         "       quillon [OPTIONS] MAIN [-o OUTPUT]   one run, no screen\n"
         "       quillon [OPTIONS] FOLDER | MAIN MAIN... [-o OUTPUT]   the whole application\n"
         "       quillon lsp                    the language server, over standard input\n"
         "                                      and output (see the man page)\n"
         "\n"
         "MAIN is the main program (abc gives Abc.Prg), also as a path (src/MAIN.PRG): the\n"
         "programs it calls are looked for in its folder. OUTPUT is used as given; without\n"
         "-o it is MAIN's name with the extension Fmt in the current folder; -o - writes to\n"
         "standard output; LPT1, LPT2, LPT3 and PRN print.\n"
         "\n"
         "A FOLDER, or several MAINs, is one application read in the language reading:\n"
         "every program file of the folder and below (.prg in any letter case, and .ch and\n"
         "the .h headers of the dialects that include them) is read once; the mains are\n"
         "those its quillon.toml names, else the files nothing calls. The record of the run\n"
         "(--format=json, --tags, the checks) covers every file, with the mains that reach\n"
         "it; each file no main reaches is named on standard error. OUTPUT defaults to the\n"
         "folder's name with .Fmt, .json or .html.\n"
         "\n"
         "Options (menu key in brackets):\n"
         "  --no-listing           [L] no source listing\n"
         "  --underline            [U] underline keywords\n"
         "  --no-capitalize        [C] keep keywords as written\n"
         "  --highlight            [H] double-strike keywords\n"
         "  --bar=|  --bar=box  --bar=CHAR\n"
         "                         [F] block bars drawn with |, the box line (179) or CHAR\n"
         "  --no-format            [F] no block bars, names as written\n"
         "  --no-pages             [S] no page headings, numbers or breaks\n"
         "  --no-xref              [R] no cross reference\n"
         "  --index=both|alpha|numeric|none\n"
         "                         [B] which indexes of procedures, functions and files\n"
         "  --width=N              [W] characters per line, 1 to 255 (N: 78, W: 132)\n"
         "  --normal-print         [N] normal instead of compressed characters\n"
         "  --printer=FILE|none    [P] printer codes from a definition file, or none at all\n"
         "  --page-length=N        [T] lines per page, 0 to 255 (S: 60, N: 82; 0: no breaks)\n"
         "  --overflow-dir=DIR     [O] folder for the three overflow files\n"
         "  --no-expand            [E] do not list the called programs and procedure files\n"
         "  --dialect=dbase|foxpro|clipper\n"
         "                             the language of the programs (else the project\n"
         "                             file's, else QUILLON_DIALECT); dbase: dBASE III and IV\n"
         "  --reading=dos|language\n"
         "                             dos: the programs read as the DOS program reads them,\n"
         "                             quirks included; language: as each dialect's own\n"
         "                             interpreter or compiler reads them. Default: dos for\n"
         "                             --format=dos with --dialect=dbase (and the interactive\n"
         "                             program), language for text, json, html and none and\n"
         "                             for the foxpro and clipper dialects\n"
         "  --format=dos|text|json|html|none\n"
         "                             dos: the printer bytes (CR LF, printer codes, code page\n"
         "                             437); text: UTF-8 lines for terminals and editors, no\n"
         "                             printer codes, trailing blanks removed; json: one JSON\n"
         "                             document of files, definitions, calls, names, checks\n"
         "                             and totals (see the man page); html: a folder\n"
         "                             of linked pages, in the language reading one site of\n"
         "                             the whole application with a page per program file\n"
         "                             and a search box, in the dos reading the listing's\n"
         "                             pages (OUTPUT defaults to MAIN's name with\n"
         "                             .html; --force replaces only an earlier one of these);\n"
         "                             none: no report, only --tags and the findings\n"
         "  --call-tree                add the call tree and the callers of each procedure\n"
         "                             and function after the indexes\n"
         "  --checks                   add the checks after the indexes: missing targets,\n"
         "                             procedures nothing calls, names defined more than once\n"
         "                             or used once\n"
         "  --fail-on=CHECK,...        exit with 1 when one of these checks finds something:\n"
         "                             missing, dynamic, twice, never-called, used-once,\n"
         "                             same-10, or any; its findings (all of them with\n"
         "                             --checks) go on standard error as\n"
         "                             path:line:column: warning: text [check]\n"
         "  --project=FILE             settings from this project file (default: quillon.toml\n"
         "                             of a FOLDER named); the command line comes first\n"
         "  --tags=FILE                also write a tags file (ctags format) for editors\n"
         "  --encoding=NAME            the code page of the programs for --format=text, json\n"
         "                             and html: cp437 (the default), cp850, cp852, cp1252,\n"
         "                             iso-8859-1, ...\n"
         "  --color=auto|always|never  keywords of --underline and --highlight underlined and\n"
         "                             bold in --format=text; auto: on a terminal, unless\n"
         "                             NO_COLOR is set\n"
         "  --force                    replace an existing output\n"
         "  --help, --version\n"
         "\n"
         "A value follows its option after = or as the next argument (--width 78); -o,\n"
         "also written --output, may hold its name (-oOUT.LST); -- ends the options.\n"
         "\n"
         "Exit status: 0 done, nothing that --fail-on names found; 1 done, and a check\n"
         "that --fail-on names found something; 2 the run cannot start (a bad command\n"
         "line or project file, no such main program, printer file or overflow folder, an\n"
         "existing output without --force; a device such as /dev/null needs none); any\n"
         "other number: the DOS run-time error number of a failed file operation.\n";
}
