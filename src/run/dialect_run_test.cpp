// Whole batch runs of a FoxPro and a Clipper program: the listing's depth column and bars, the
// names of the cross reference and the indexes, each worked out by hand from the program's text;
// and the dbase dialect giving the default output.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

// One listing line as written after "NNNNN : " and the called-file mark: the depth, the bars
// before the text, the text.
struct Row {
  // The number as printed in the depth column, which need not equal the bars. A line that opens a
  // block already shows the new depth but has one bar fewer: BEGIN SEQUENCE inside a function is
  // depth 2 with 1 bar.
  int depth;
  // Bars drawn before the text. A closing line keeps the bar of the block it ends while its depth
  // has already dropped, so the NEXT of a loop at depth 3 is depth 2 with 2 bars.
  int bars;
  // The statement as the listing shows it, without its indentation and with the names recased:
  // nTotal becomes NTotal and AAdd becomes AADD. Comments and the text of #define lines stay as
  // written.
  std::string text;
};

// Builds the form that RunMain cuts its listing lines to, so that the two compare as plain
// strings. Depth 1 with one bar and NEXT gives the digit, three blanks, a blank, the bar, two
// blanks and the word.
std::string Rendered(const Row& row) {
  std::string line = std::to_string(row.depth) + "   ";
  for (int i = 0; i < row.bars; ++i) line += " |  ";
  line += row.text;
  // Trailing blanks go because an empty statement would otherwise end in padding: depth 0 with no
  // bars and no text becomes just 0. The depth digit always stops the search, so there is a
  // character to find.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Puts a carriage return before each line feed, giving the raw string literals the line ends of
// DOS text files. The input must have bare line feeds, since an existing carriage return would be
// doubled.
std::string CrLf(std::string_view text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// The lists are filled in the order of the output and stay empty when their part of it is not
// recognised, so a changed heading or column shows up as missing entries in the comparisons.
struct Report {
  std::vector<std::string> listing;      // rendered as Rendered does
  std::vector<std::string> names;        // the cross reference, in its order
  std::vector<std::string> definitions;  // "Function Name" from the numeric index
  std::vector<std::string> calledFiles;  // from the numeric index of include files
};

// Runs MAIN with the options and reads the parts of its output.
Report RunMain(const std::vector<std::string>& options) {
  // The caller's options come first and the fixed ones after them. All file names are relative, so
  // a test has to create its TempDir and write its programs before it calls RunMain.
  std::vector<std::string> args = options;
  for (std::string extra : {"--no-pages", "--force", "MAIN", "-o", "OUT.FMT"})
    args.push_back(extra);
  CommandLine cl = ParseCommandLine(args);
  // These are EXPECT checks because an ASSERT returns without a value and cannot stand in a
  // function that returns a Report. After a failure the run therefore goes on.
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  auto rs = NewRunState();
  EXPECT_EQ(RunBatch(*rs, cl.settings), 0);
  std::istringstream out(ReadFileBytes("OUT.FMT"));
  // The character class takes the column of the called-file mark, a blank or a plus sign, and
  // leaves it out of the captured text. getline removes only the line feed, so each pattern allows
  // for a carriage return at the end.
  static const std::regex listed(R"(^ *\d+ : [ +](.*?)\r?$)");
  // A cross-reference row is exactly five blanks, a name, and line numbers. Index rows could look
  // much the same, which is why the loop tries this pattern only before the first index heading.
  static const std::regex name(R"(^     (\S+) +\d[^\r]*\r?$)");
  // Group 1 is the name and group 2 the kind. The second number may be missing, and one more word
  // stands between the name and the kind.
  static const std::regex definition(R"(^ +\d+ +\d* +(\S+) +\S+ +(Function|Procedure) *\r?$)");
  static const std::regex calledFile(R"(^ +\d+ +\d+ +(\S+) *\r?$)");
  Report report;
  // The section starts empty, which stands for the listing and the cross reference, and moves on
  // at the index headings.
  std::string line, section;
  // The match refers to the characters of line, so its groups are copied into strings before the
  // next getline overwrites them.
  std::smatch m;
  while (std::getline(out, line)) {
    if (line.find("Numeric Sort of Functions") != std::string::npos) section = "definitions";
    if (line.find("Numeric Sort of Include") != std::string::npos) section = "calledFiles";
    // The alphabetic indexes repeat the entries of the numeric ones, so reading stops here to keep
    // each entry from being collected twice. A later heading of the include files still starts its
    // own section after this.
    if (line.find("Alphabetic Sort") != std::string::npos) section = "done";
    if (std::regex_match(line, m, listed)) {
      std::string text = m[1];
      // Cuts the blanks at both ends, as the width of the padding is not under test. Each listing
      // line is expected to hold at least its depth number, so there is something to find from
      // either side.
      text = text.substr(0, text.find_last_not_of(' ') + 1);
      report.listing.push_back(text.substr(text.find_first_not_of(' ')));
    } else if (section.empty() && std::regex_match(line, m, name)) {
      report.names.push_back(m[1]);
    } else if (section == "definitions" && std::regex_match(line, m, definition)) {
      // The kind is put in front of the name, so a row naming Main with the kind Function is kept
      // as Function Main.
      report.definitions.push_back(std::string(m[2]) + " " + std::string(m[1]));
    } else if (section == "calledFiles" && std::regex_match(line, m, calledFile)) {
      report.calledFiles.push_back(m[1]);
    }
  }
  return report;
}

void ExpectListing(const Report& report, const std::vector<Row>& rows) {
  // A different count ends the comparison before an index can run past the shorter list. The
  // ASSERT leaves only this helper, so the calling test still goes on to check the names and
  // indexes.
  ASSERT_EQ(report.listing.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(report.listing[i], Rendered(rows[i])) << "listing line " << i + 1;
}

// Covers block words inside comments, an END IF in two words, a WHILE closed by a bare END, and
// nesting four levels deep. Adding or removing a line shifts the expected rows, and also the fixed
// position of the FOR line, the 17th, in the test that reads this program as dBASE.
constexpr std::string_view kClipperMain = R"(// MAIN.PRG - order entry in Clipper 5
#include "orders.ch"
#ifdef TRACE
   ? "tracing"
#endif
/* The order screen reads the lines of one order
   IF and FOR in here are no blocks */
STATIC nTotal := 0

FUNCTION Main(cFile)
   LOCAL aLines := {}, nLine, oErr
   PRIVATE cTitle
   PUBLIC lDone
   MEMVAR cTitle
   cTitle := "Orders"   // the title of the screen
   BEGIN SEQUENCE
      FOR nLine := 1 TO MAX_LINES
         IF GetLine(aLines, nLine)
            nTotal += aLines[nLine]
         ELSEIF nLine > 10
            EXIT
         ELSE
            LOOP
         END IF
      NEXT
   RECOVER USING oErr
      Alert("Cannot read " + cFile)
   END SEQUENCE
   FOR EACH nLine IN aLines
      DO WHILE nLine > 0
         nLine--
      ENDDO
   NEXT
   WHILE !lDone
      SWITCH nTotal
      CASE 0
         lDone := .T.
         EXIT
      OTHERWISE
         lDone := Totals(nTotal)
      ENDSWITCH
   END
   DO CASE
   CASE nTotal > 100
      ? "big"  && a large order
   OTHERWISE
      ? "small"
   ENDCASE
RETURN nTotal

STATIC FUNCTION GetLine(aLines, n)
   * one line of the order
   AAdd(aLines, n)
RETURN .T.
)";

}  // namespace

TEST(DialectRun, ClipperProgram) {
  // Has to come before the writes, which use relative names.
  TempDir dir;
  WriteFileBytes("MAIN.PRG", CrLf(kClipperMain));
  // The name is in capitals while the program includes orders.ch, so the run has to find the file
  // whatever the case.
  WriteFileBytes("ORDERS.CH", CrLf("#define MAX_LINES 20\n#define CRLF Chr(13) + Chr(10)\n"));
  // The program has no DO for this file: it only calls Totals(nTotal) in an expression, and the
  // file is reached through that function's name.
  WriteFileBytes("TOTALS.PRG", CrLf("FUNCTION Totals(nSum)\n   QOut(nSum)\nRETURN nSum > 0\n"));
  Report r = RunMain({"--reading=dos", "--dialect=clipper"});  // the dialect's dos reading
  // SWITCH and DO CASE count as two levels, one for the block and one for the branch: SWITCH is
  // depth 3, its CASE 4, and ENDSWITCH falls straight back to 2. ELSEIF, ELSE and RECOVER keep the
  // depth of their block but lose a bar, as its first line does. Main is ended by the next
  // FUNCTION line and GetLine by the end of the file.
  ExpectListing(r, {
                       {0, 0, "// MAIN.PRG - order entry in Clipper 5"},
                       {0, 0, "#include \"orders.ch\""},
                       {0, 0, "#ifdef TRACE"},
                       {0, 0, "? \"tracing\""},
                       {0, 0, "#endif"},
                       {0, 0, "/* The order screen reads the lines of one order"},
                       {0, 0, "IF and FOR in here are no blocks */"},
                       {0, 0, "STATIC NTotal := 0"},
                       {0, 0, ""},
                       {1, 0, "FUNCTION Main(CFile)"},
                       {1, 1, "LOCAL ALines := {}, NLine, OErr"},
                       {1, 1, "PRIVATE CTitle"},
                       {1, 1, "PUBLIC LDone"},
                       {1, 1, "MEMVAR CTitle"},
                       {1, 1, "CTitle := \"Orders\"   // the title of the screen"},
                       {2, 1, "BEGIN SEQUENCE"},
                       {3, 2, "FOR NLine := 1 TO MAX_LINES"},
                       {4, 3, "IF GetLine(ALines, NLine)"},
                       {4, 4, "NTotal += ALines[NLine]"},
                       {4, 3, "ELSEIF NLine > 10"},
                       {4, 4, "EXIT"},
                       {4, 3, "ELSE"},
                       {4, 4, "LOOP"},
                       {3, 3, "END IF"},
                       {2, 2, "NEXT"},
                       {2, 1, "RECOVER USING OErr"},
                       {2, 2, "ALERT(\"Cannot read \" + CFile)"},
                       {1, 1, "END SEQUENCE"},
                       {2, 1, "FOR EACH NLine IN ALines"},
                       {3, 2, "DO WHILE NLine > 0"},
                       {3, 3, "NLine--"},
                       {2, 2, "ENDDO"},
                       {1, 1, "NEXT"},
                       {2, 1, "WHILE !LDone"},
                       {3, 2, "SWITCH NTotal"},
                       {4, 3, "CASE 0"},
                       {4, 4, "LDone := .T."},
                       {4, 4, "EXIT"},
                       {4, 3, "OTHERWISE"},
                       {4, 4, "LDone := Totals(NTotal)"},
                       {2, 2, "ENDSWITCH"},
                       {1, 1, "END"},
                       {2, 1, "DO CASE"},
                       {3, 2, "CASE NTotal > 100"},
                       {3, 3, "? \"big\"  && a large order"},
                       {3, 2, "OTHERWISE"},
                       {3, 3, "? \"small\""},
                       {1, 1, "ENDCASE"},
                       {1, 1, "RETURN NTotal"},
                       {1, 1, ""},
                       {1, 0, "End of Procedure Main"},
                       {0, 0, ""},
                       {1, 0, "STATIC FUNCTION GetLine(ALines, N)"},
                       {1, 1, "* one line of the order"},
                       {1, 1, "AADD(ALines, N)"},
                       {1, 1, "RETURN .T."},
                       {0, 0, "End of Procedure GetLine"},
                       {0, 0, ""},
                       {0, 0, "End of Main File: MAIN.Prg"},
                       {0, 0, "*** Beginning of Include File:  orders.ch ***"},
                       {0, 0, "#define MAX_LINES 20"},
                       {0, 0, "#define CRLF Chr(13) + Chr(10)"},
                       {0, 0, "*** End of Include File orders.ch ***"},
                       {0, 0, ""},
                       {0, 0, "*** Beginning of Include File:  TOTALS.Prg ***"},
                       {1, 0, "FUNCTION Totals(NSum)"},
                       {1, 1, "QOUT(NSum)"},
                       {1, 1, "RETURN NSum > 0"},
                       {0, 0, "End of Procedure Totals"},
                       {0, 0, ""},
                       {0, 0, "*** End of Include File TOTALS.Prg ***"},
                       {0, 0, ""},
                   });
  // No declaration word, block word, comment word or preprocessor name among them; no T of
  // .T. and no "!" of !lDone.
  EXPECT_EQ(r.names, (std::vector<std::string>{"ALINES", "CFILE", "CTITLE", "GETLINE", "LDONE",
                                               "MAIN", "MAX_LINES", "N", "NLINE", "NSUM", "NTOTAL",
                                               "OERR", "TOTALS"}));
  // The order is that of the listing, with Totals last because its file follows the main one. A
  // STATIC function is listed like any other, and the parameter list is not part of the name.
  EXPECT_EQ(r.definitions,
            (std::vector<std::string>{"Function Main", "Function GetLine", "Function Totals"}));
  // orders.ch keeps the spelling of the #include line, while the file reached through a call is
  // shown as TOTALS.Prg.
  EXPECT_EQ(r.calledFiles, (std::vector<std::string>{"orders.ch", "TOTALS.Prg"}));
}

TEST(DialectRun, TheClipperProgramReadAsDbase) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", CrLf(kClipperMain));
  // With no options the defaults apply: the dBASE dialect, the dos format and so the dos reading.
  // ORDERS.CH and TOTALS.PRG are not written here, and the run must still end with 0, which
  // RunMain checks.
  Report r = RunMain({});
  // The faults the dialects mend: FOR ... NEXT draws no bar, declaration and block words are
  // variables, the words of // and /* */ comments are names, STATIC FUNCTION is no definition.
  EXPECT_EQ(r.listing[16], Rendered({1, 1, "FOR NLine := 1 TO MAX_LINES"}));
  // Only some names are looked for, not the whole list. LOCAL, STATIC and MEMVAR stand for the
  // declarations, BEGIN and SEQUENCE for the blocks, and the last two words occur only in
  // comments.
  for (std::string_view word : {"LOCAL", "STATIC", "MEMVAR", "BEGIN", "SEQUENCE", "READS", "THE"})
    EXPECT_NE(std::find(r.names.begin(), r.names.end(), word), r.names.end()) << word;
  // The parameter list stays attached to the name here, unlike the plain Function Main of the
  // Clipper dialect.
  EXPECT_EQ(r.definitions, (std::vector<std::string>{"Function Main(cFile)"}));
}

namespace {

// The main statements stand outside any routine, so they begin at depth 0, where the Clipper
// function body begins at 1. MAXCOPIES is used here but defined only in the included header, and
// the class brings methods that end with words of their own.
constexpr std::string_view kFoxproMain = R"(* MAIN.PRG - invoices in FoxPro 2.6 and Visual FoxPro
#DEFINE TAXRATE 0.2
#INCLUDE "invoice.h"
LPARAMETERS tcCustomer
LOCAL lnTotal, loForm
PRIVATE pnCount
PUBLIC gcTitle
m.gcTitle = "Invoices"
USE invoices IN 0 ALIAS inv
SCAN FOR inv.customer = m.tcCustomer
   lnTotal = 0
   FOR lnLine = 1 TO inv.lines
      IF lnLine > 10 .AND. .T.
         EXIT
      ENDIF
      lnTotal = lnTotal + inv.amount * TAXRATE
   ENDFOR
   DO WHILE lnTotal > 1000
      lnTotal = lnTotal / 2
   ENDDO
   REPLACE inv.total WITH m.lnTotal
ENDSCAN
FOR EACH loItem IN laItems
   ? loItem.Name
NEXT
DEFINE WINDOW wInv FROM 1,1 TO 20,70 TITLE gcTitle
DEFINE POPUP popInv FROM 2,2
DEFINE BAR 1 OF popInv PROMPT "Print"
ON SELECTION POPUP popInv DO PrintIt
PRINTJOB
   ? "Invoice for", tcCustomer
ENDPRINTJOB
TEXT
   Totals are printed in the footer.
ENDTEXT
TRY
   loForm = CREATEOBJECT("InvForm")
   WITH loForm
      .Caption = gcTitle
      .Show()
   ENDWITH
CATCH TO loErr
   ? loErr.Message
FINALLY
   pnCount = pnCount + 1
ENDTRY
DO CASE
CASE lnTotal > 100
   ? "large"   && over a hundred
OTHERWISE
   ? "small"
ENDCASE
RETURN

DEFINE CLASS InvForm AS Form
   Caption = "Invoice"
   PROCEDURE Init
      THIS.Caption = gcTitle
   ENDPROC
   FUNCTION NetAmount
      RETURN 0
   ENDFUNC
ENDDEFINE

PROCEDURE PrintIt
   PARAMETERS tnCopies
   ? tnCopies, MAXCOPIES
RETURN
)";

}  // namespace

TEST(DialectRun, FoxproProgram) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", CrLf(kFoxproMain));
  // Written in capitals and included as invoice.h, so this lookup too has to ignore case.
  WriteFileBytes("INVOICE.H", CrLf("#DEFINE MAXCOPIES 3\n"));
  Report r = RunMain({"--reading=dos", "--dialect=foxpro"});  // the dialect's dos reading
  // DEFINE POPUP opens a level that has no closing word: the DEFINE BAR line stands inside it, and
  // ON SELECTION, the first statement after the bars, is back at depth 0. ENDPROC still stands at
  // depth 2 with both bars, and the line that reports the end of the procedure then shows depth 1,
  // inside the class.
  ExpectListing(r, {
                       {0, 0, "* MAIN.PRG - invoices in FoxPro 2.6 and Visual FoxPro"},
                       {0, 0, "#DEFINE TAXRATE 0.2"},
                       {0, 0, "#INCLUDE \"invoice.h\""},
                       {0, 0, "LPARAMETERS TcCustomer"},
                       {0, 0, "LOCAL LnTotal, LoForm"},
                       {0, 0, "PRIVATE PnCount"},
                       {0, 0, "PUBLIC GcTitle"},
                       {0, 0, "M.GcTitle = \"Invoices\""},
                       {0, 0, "USE Invoices IN 0 ALIAS Inv"},
                       {1, 0, "SCAN FOR Inv.customer = m.TcCustomer"},
                       {1, 1, "LnTotal = 0"},
                       {2, 1, "FOR LnLine = 1 TO Inv.lines"},
                       {3, 2, "IF LnLine > 10 .AND. .T."},
                       {3, 3, "EXIT"},
                       {2, 2, "ENDIF"},
                       {2, 2, "LnTotal = LnTotal + Inv.amount * TAXRATE"},
                       {1, 1, "ENDFOR"},
                       {2, 1, "DO WHILE LnTotal > 1000"},
                       {2, 2, "LnTotal = LnTotal / 2"},
                       {1, 1, "ENDDO"},
                       {1, 1, "REPLACE Inv.total WITH m.LnTotal"},
                       {0, 0, "ENDSCAN"},
                       {1, 0, "FOR EACH LoItem IN LaItems"},
                       {1, 1, "? LoItem.Name"},
                       {0, 0, "NEXT"},
                       {0, 0, "DEFINE WINDOW WInv FROM 1,1 TO 20,70 TITLE GcTitle"},
                       {1, 0, "DEFINE POPUP PopInv FROM 2,2"},
                       {1, 1, "DEFINE BAR 1 OF PopInv PROMPT \"Print\""},
                       {0, 0, "ON SELECTION POPUP PopInv DO PrintIt"},
                       {1, 0, "PRINTJOB"},
                       {1, 1, "? \"Invoice for\", TcCustomer"},
                       {0, 0, "ENDPRINTJOB"},
                       {1, 0, "TEXT"},
                       {1, 1, "Totals are printed in the footer."},
                       {0, 0, "ENDTEXT"},
                       {1, 0, "TRY"},
                       {1, 1, "LoForm = CREATEOBJECT(\"InvForm\")"},
                       {2, 1, "WITH LoForm"},
                       {2, 2, ".Caption = GcTitle"},
                       {2, 2, ".Show()"},
                       {1, 1, "ENDWITH"},
                       {1, 1, "CATCH TO LoErr"},  // as ELSE: one bar stays at the first level
                       {1, 1, "? LoErr.Message"},
                       {1, 1, "FINALLY"},
                       {1, 1, "PnCount = PnCount + 1"},
                       {0, 0, "ENDTRY"},
                       {1, 0, "DO CASE"},
                       {2, 1, "CASE LnTotal > 100"},
                       {2, 2, "? \"large\"   && over a hundred"},
                       {2, 1, "OTHERWISE"},
                       {2, 2, "? \"small\""},
                       {0, 0, "ENDCASE"},
                       {0, 0, "RETURN"},
                       {0, 0, ""},
                       {1, 0, "DEFINE CLASS InvForm AS FORM"},
                       {1, 1, "Caption = \"Invoice\""},
                       {2, 1, "PROCEDURE Init"},
                       {2, 2, "THIS.Caption = GcTitle"},
                       {2, 2, "ENDPROC"},
                       // The procedure ends with ENDPROC, inside the class.
                       {1, 1, "End of Procedure Init"},
                       {1, 1, ""},
                       {2, 1, "FUNCTION NetAmount"},
                       {2, 2, "RETURN 0"},
                       {2, 2, "ENDFUNC"},
                       // ENDFUNC ends its function as ENDPROC does.
                       {1, 1, "End of Procedure NetAmount"},
                       {1, 1, ""},
                       {0, 0, "ENDDEFINE"},
                       {0, 0, ""},
                       {1, 0, "PROCEDURE PrintIt"},
                       {1, 1, "PARAMETERS TnCopies"},
                       {1, 1, "? TnCopies, MAXCOPIES"},
                       {1, 1, "RETURN"},
                       {0, 0, "End of Procedure PrintIt"},
                       {0, 0, ""},
                       {0, 0, "End of Main File: MAIN.Prg"},
                       {0, 0, "*** Beginning of Include File:  invoice.h ***"},
                       {0, 0, "#DEFINE MAXCOPIES 3"},
                       {0, 0, "*** End of Include File invoice.h ***"},
                       {0, 0, ""},
                   });
  // No member after a dot (customer, lines, Name, Caption of THIS), no M of m.name, no T.
  EXPECT_EQ(r.names,
            (std::vector<std::string>{
                "CAPTION", "GCTITLE", "INIT",    "INV",     "INVFORM",    "INVOICES",  "LAITEMS",
                "LNLINE",  "LNTOTAL", "LOERR",   "LOFORM",  "LOITEM",     "MAXCOPIES", "NETAMOUNT",
                "PNCOUNT", "POPINV",  "PRINTIT", "TAXRATE", "TCCUSTOMER", "TNCOPIES",  "WINV"}));
  // Methods are listed in source order with the ordinary procedures and under their own names,
  // without the class InvForm in front.
  EXPECT_EQ(r.definitions, (std::vector<std::string>{"Procedure Init", "Function NetAmount",
                                                     "Procedure PrintIt"}));
  // Only the header counts as a called file: DO PrintIt finds its procedure in MAIN.PRG itself, so
  // no other file is looked up in its place.
  EXPECT_EQ(r.calledFiles, (std::vector<std::string>{"invoice.h"}));
}
