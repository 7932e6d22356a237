// The batch command line: each option sets what its menu key sets; bad input is one clear error.
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument lists to the parser and compares the action, settings or error that comes back;
// no batch run is started. Each list goes through Parse and holds the arguments without the
// program's own name. Several tests assert the batch action before they read any setting, because
// a rejected command line has no settings worth comparing. ReadingOf is checked on parsed settings
// in the same way, and UsageText on its own for the words it must contain.
CommandLine Parse(std::vector<std::string> args) {
  return ParseCommandLine(args);
}

}  // namespace

TEST(CommandLine, NoArgumentsIsTheInteractiveProgram) {
  EXPECT_EQ(Parse({}).action, CommandLine::Action::interactive);
}

TEST(CommandLine, MainOutputAndForce) {
  CommandLine cl = Parse({"main", "-o", "out.lst", "--force"});
  ASSERT_EQ(cl.action, CommandLine::Action::batch);
  EXPECT_EQ(cl.settings.mainName, "main");
  EXPECT_EQ(cl.settings.outputName, "out.lst");
  EXPECT_TRUE(cl.settings.force);
  // Without -o the name stays empty, which must remain distinct from the lone dash of the next
  // check. There the dash is the value of -o and not an option, and the options stand before the
  // main program.
  EXPECT_EQ(Parse({"main"}).settings.outputName, "");
  EXPECT_EQ(Parse({"-o", "-", "main"}).settings.outputName, "-");
}

TEST(CommandLine, SwitchesStartFromTheDefaults) {
  RunOptions defaults;
  RunOptions o = Parse({"--no-listing", "--underline", "--no-capitalize", "--highlight",
                        "--no-pages", "--no-xref", "--normal-print", "--no-expand", "m"})
                     .settings.options;
  EXPECT_FALSE(o.listingOn);
  EXPECT_TRUE(o.underlineKeywords);
  EXPECT_FALSE(o.capitalizeKeywords);
  EXPECT_TRUE(o.highlightKeywords);
  // The switch and the field run opposite ways here: --no-pages turns suppression on, while
  // --no-xref and --normal-print turn their fields off.
  EXPECT_TRUE(o.suppressPaging);
  EXPECT_FALSE(o.crossReferenceOn);
  EXPECT_FALSE(o.compressedPrint);
  EXPECT_FALSE(o.expandFiles);
  // Options that no argument names keep their starting values. The width is compared with a fresh
  // RunOptions, so a changed default needs no edit here.
  EXPECT_EQ(o.lineWidth, defaults.lineWidth);
  EXPECT_TRUE(o.formattingOn);
}

TEST(CommandLine, ValuesAsTheMenuPromptsTakeThem) {
  // Each row gives one option, so its other columns show the defaults: a width of 130 and a page
  // length of 60. A letter's meaning depends on its option: N is 78 as a width but 82 as a page
  // length. Length 0 is the one row that also suppresses paging.
  struct Case {
    std::string arg;
    int lineWidth, pageLength;
    bool suppressPaging;
  } cases[] = {
      {"--width=N", 78, 60, false},        {"--width=W", 132, 60, false},
      {"--width=100", 100, 60, false},     {"--page-length=S", 130, 60, false},
      {"--page-length=N", 130, 82, false}, {"--page-length=90", 130, 90, false},
      {"--page-length=0", 130, 0, true},
  };
  for (const Case& c : cases) {
    // The main program m has to be there: options alone, such as a single --force, are an error
    // and not a batch run.
    CommandLine cl = Parse({c.arg, "m"});
    ASSERT_EQ(cl.action, CommandLine::Action::batch) << c.arg;
    EXPECT_EQ(cl.settings.options.lineWidth, c.lineWidth) << c.arg;
    EXPECT_EQ(cl.settings.options.pageLength, c.pageLength) << c.arg;
    EXPECT_EQ(cl.settings.options.suppressPaging, c.suppressPaging) << c.arg;
  }
}

TEST(CommandLine, BarsIndexesPrinterAndOverflow) {
  RunOptions o = Parse({"--bar=box", "m"}).settings.options;
  EXPECT_EQ(o.formatChar, 179);
  // Any single character is stored as its code, while box is a word of its own; two characters
  // such as ab are rejected.
  EXPECT_EQ(Parse({"--bar=#", "m"}).settings.options.formatChar, '#');
  o = Parse({"--index=alpha", "m"}).settings.options;
  EXPECT_TRUE(o.indexAlpha);
  EXPECT_FALSE(o.indexNumeric || o.indexBoth);
  o = Parse({"--index=none", "m"}).settings.options;
  EXPECT_FALSE(o.indexAlpha || o.indexNumeric || o.indexBoth);
  o = Parse({"--index=both", "m"}).settings.options;
  // indexBoth is a state of its own, not the other two flags set together, so code that asks for
  // either index has to look at it as well.
  EXPECT_TRUE(o.indexBoth && !o.indexAlpha && !o.indexNumeric);  // as the menu's B leaves it
  BatchSettings s = Parse({"--printer=Oki.Def", "--overflow-dir=/tmp", "m"}).settings;
  // A value other than the word none is taken as a file name and keeps its case. No such file is
  // written here, so parsing must not depend on its being there.
  EXPECT_EQ(s.printer, BatchSettings::Printer::file);
  EXPECT_EQ(s.printerFile, "Oki.Def");
  // value_or turns an option that was not set into a plain failed comparison instead of a read of
  // an empty optional.
  EXPECT_EQ(s.overflowDir.value_or(""), "/tmp");
  EXPECT_EQ(Parse({"--printer=none", "m"}).settings.printer, BatchSettings::Printer::none);
  // Dialects are compared by address, so each of these functions must return the same object on
  // every call.
  EXPECT_EQ(Parse({"m"}).settings.dialect, &DbaseDialect());
  EXPECT_EQ(Parse({"--dialect=foxpro", "m"}).settings.dialect, &FoxproDialect());
  EXPECT_EQ(Parse({"--dialect=clipper", "m"}).settings.dialect, &ClipperDialect());
  EXPECT_EQ(Parse({"--dialect=dbase", "m"}).settings.dialect, &DbaseDialect());
}

TEST(CommandLine, UsualForms) {
  // The rows cover a value as the next word, after an equals sign, and joined to -o. After a bare
  // -- nothing is an option any more: in -o x -- --width the main program is --width and the width
  // stays 130. Widths 1 and 255 are the two ends of the range, both allowed.
  struct Case {
    std::vector<std::string> args;
    std::string mainName, outputName;
    int lineWidth;
  } cases[] = {
      {{"--width", "78", "m"}, "m", "", 78},
      {{"--width=78", "m"}, "m", "", 78},
      {{"m", "--width", "N"}, "m", "", 78},
      {{"-oOUT.LST", "m"}, "m", "OUT.LST", 130},
      {{"-o", "out.txt", "m"}, "m", "out.txt", 130},
      {{"--output", "out", "m"}, "m", "out", 130},
      {{"--output=out", "m"}, "m", "out", 130},
      {{"-o-", "m"}, "m", "-", 130},
      {{"--", "-main"}, "-main", "", 130},
      {{"-o", "x", "--", "--width"}, "--width", "x", 130},
      {{"--width=1", "m"}, "m", "", 1},
      {{"--width", "255", "m"}, "m", "", 255},
  };
  for (const Case& c : cases) {
    CommandLine cl = Parse(c.args);
    ASSERT_EQ(cl.action, CommandLine::Action::batch) << c.args[0] << " " << cl.error;
    EXPECT_EQ(cl.settings.mainName, c.mainName) << c.args[0];
    EXPECT_EQ(cl.settings.outputName, c.outputName) << c.args[0];
    EXPECT_EQ(cl.settings.options.lineWidth, c.lineWidth) << c.args[0];
  }
  // Checked apart from the rows, which have no column for the page length; 255 is the highest one
  // taken.
  EXPECT_EQ(Parse({"--page-length", "255", "m"}).settings.options.pageLength, 255);
}

TEST(CommandLine, BadInputIsOneClearError) {
  // The rows fall into unknown options, values out of range (256 is the first too high), missing
  // or empty values, and words in the wrong case such as DOS. The comma after missing leaves an
  // empty check name. --format=none contradicts -o, --force has no main program, and --no-listing
  // takes no value.
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate", "m"},
      {"--width=0", "m"},
      {"--width=abc", "m"},
      {"--width=40000", "m"},
      {"--width=256", "m"},
      {"--width=300", "m"},
      {"--width", "300", "m"},
      {"m", "--width"},
      {"--page-length=-1", "m"},
      {"--page-length=256", "m"},
      {"-o", "", "m"},
      {"--index=some", "m"},
      {"--bar=ab", "m"},
      {"--dialect=FoxPro2", "m"},
      {"--dialect=", "m"},
      {"--reading=DOS", "m"},
      {"--reading=", "m"},
      {"-x", "m"},
      {"--fail-on=typos", "m"},
      {"--fail-on=", "m"},
      {"--fail-on", "missing,", "m"},
      {"--project=", "m"},
      {"--format=none", "-o", "out", "m"},
      {"-o"},
      {"--force"},
      {"--no-listing=1", "m"},
  };
  for (const auto& args : bad) {
    CommandLine cl = Parse(args);
    EXPECT_EQ(cl.action, CommandLine::Action::error) << args[0];
    EXPECT_FALSE(cl.error.empty());
    EXPECT_EQ(cl.error.find('\n'), std::string::npos);
  }
  // Help needs no main program, and --version wins even when one has been named before it.
  EXPECT_EQ(Parse({"--help"}).action, CommandLine::Action::help);
  EXPECT_EQ(Parse({"m", "--version"}).action, CommandLine::Action::version);
}

TEST(CommandLine, ABadValueIsToldWhatIsTaken) {
  const std::pair<const char*, const char*> cases[] = {
      {"--dialect=cobol", "dbase, foxpro or clipper"},
      {"--format=pdf", "json"},
      {"--color=x", "never"},
      {"--width=300", "1 to 255"},
      {"--reading=lang", "dos or language"}};
  // Only a fragment of each message is looked for, so its wording may change as long as the
  // accepted values stay in it.
  for (const auto& [arg, told] : cases)
    EXPECT_NE(Parse({arg, "m"}).error.find(told), std::string::npos) << arg;
}

TEST(CommandLine, UsageNamesEveryMenuLetter) {
  std::string usage = UsageText();
  // Each letter must appear in square brackets, as in [L]; a new menu key belongs in this string
  // too.
  for (char key : std::string("LUCHFSRBWNPTOE"))
    EXPECT_NE(usage.find(std::string("[") + key + "]"), std::string::npos) << key;
}

TEST(CommandLine, UsageNamesEveryWayToStart) {
  std::string usage = UsageText();
  for (const char* start :
       {"quillon  ", "quillon [OPTIONS] MAIN", "quillon [OPTIONS] FOLDER", "quillon lsp"})
    EXPECT_NE(usage.find(start), std::string::npos) << start;
}

TEST(CommandLine, OutputFormatEncodingAndColour) {
  OutputChoice defaults = Parse({"m"}).settings.output;
  EXPECT_EQ(defaults.format, OutputFormat::dos);
  EXPECT_EQ(defaults.encoding, "cp437");
  EXPECT_EQ(defaults.color, ColorChoice::automatic);
  OutputChoice o =
      Parse({"--format=text", "--encoding=cp1252", "--color=never", "m"}).settings.output;
  EXPECT_EQ(o.format, OutputFormat::text);
  EXPECT_EQ(o.encoding, "cp1252");
  EXPECT_EQ(o.color, ColorChoice::never);
  for (const char* bad : {"--format=pdf", "--format=", "--encoding=no-such-page",
                          "--encoding=utf-16", "--color=sometimes"})
    EXPECT_EQ(Parse({bad, "m"}).action, CommandLine::Action::error) << bad;
}

TEST(CommandLine, SeveralMainsFailOnProjectAndNoReport) {
  CommandLine cl = Parse({"MAIN.PRG", "--fail-on=missing,twice", "UTILS.PRG", "--project",
                          "app.toml", "--format=none", "--", "-odd.prg"});
  ASSERT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  const BatchSettings& s = cl.settings;
  EXPECT_EQ(s.mainName, "MAIN.PRG");
  // Main programs are gathered from between the options in the order given. app.toml is missing
  // from the list because it is the value of --project, and -odd.prg gets in only because it
  // follows the bare --.
  EXPECT_EQ(s.mains, (std::vector<std::string>{"MAIN.PRG", "UTILS.PRG", "-odd.prg"}));
  EXPECT_TRUE(s.failOn.Has(Check::missing));
  EXPECT_TRUE(s.failOn.Has(Check::twice));
  EXPECT_FALSE(s.failOn.Has(Check::usedOnce));
  EXPECT_EQ(s.projectFile, "app.toml");
  EXPECT_TRUE(s.noReport);
  // --format=none sets noReport and leaves the format at its default, so the format alone does not
  // tell whether a report is written.
  EXPECT_EQ(s.output.format, OutputFormat::dos);
  // A later format takes the report back; what the command line gave itself is marked.
  BatchSettings later =
      Parse({"--format=none", "--format=json", "--dialect=clipper", "--width=78", "m"}).settings;
  EXPECT_FALSE(later.noReport);
  EXPECT_EQ(later.output.format, OutputFormat::json);
  // The encoding flag stays false although the encoding has a value, since that value is the
  // default and was not given.
  EXPECT_TRUE(later.dialectGiven && later.widthGiven && !later.encodingGiven);
  // The word any stands for checks that were not named one by one, same10 among them.
  EXPECT_TRUE(Parse({"--fail-on=any", "m"}).settings.failOn.Has(Check::same10));
  EXPECT_TRUE(Parse({"m"}).settings.failOn.Empty());
}

TEST(CommandLine, TheReadingDefaultsToDosOnlyForThePrinterBytesOfDbase) {
  using Reading = BatchSettings::Reading;
  // The rows with --format=none show why ReadingOf cannot go by format and dialect alone: both
  // still have their defaults there, yet the reading is language. An explicit --reading overrides
  // the default in either direction.
  struct Case {
    std::vector<std::string> args;
    Reading reading;
  } cases[] = {
      {{"m"}, Reading::dos},
      {{"--format=dos", "--dialect=dbase", "m"}, Reading::dos},
      {{"--format=text", "m"}, Reading::language},
      {{"--format=json", "m"}, Reading::language},
      {{"--format=html", "m"}, Reading::language},
      {{"--format=none", "m"}, Reading::language},
      {{"--format=none", "--dialect=dbase", "--tags=t", "m"}, Reading::language},
      {{"--format=none", "--reading=dos", "m"}, Reading::dos},
      {{"--dialect=foxpro", "m"}, Reading::language},
      {{"--dialect=clipper", "--format=dos", "m"}, Reading::language},
      {{"--reading=language", "m"}, Reading::language},
      {{"--format=json", "--reading=dos", "m"}, Reading::dos},
      {{"--dialect=clipper", "--reading", "dos", "m"}, Reading::dos},
  };
  for (const Case& c : cases) {
    CommandLine cl = Parse(c.args);
    ASSERT_EQ(cl.action, CommandLine::Action::batch) << c.args[0];
    // The argument count tells apart rows that begin alike: the three starting with --format=none
    // have 2, 4 and 3 arguments.
    EXPECT_EQ(ReadingOf(cl.settings), c.reading) << c.args[0] << " " << c.args.size();
  }
}
