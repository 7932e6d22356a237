// The listing of the language reading, through whole batch runs: where the dos reading's quirks
// put the D column, the bars or the capitals wrong, the language reading lists each line as the
// program means it. Every expected row is worked out by hand from the listing's layout: the
// number in five columns, " :", the include marker, the depth in two columns, a blank, then one
// "   |" for each level open before the line (one fewer on ELSE and CASE), and the statement
// two blanks in.
#include "app/language_listing.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

struct Listed {
  std::vector<std::string> rows;  // the numbered rows of the listing, as the text format has them
  std::unique_ptr<RunState> rs;
};

Listed ListText(const std::vector<std::string>& options) {
  std::vector<std::string> args = {"--format=text", "--no-pages", "--no-xref", "--force"};
  args.insert(args.end(), options.begin(), options.end());
  for (std::string extra : {"MAIN", "-o", "OUT.TXT"}) args.push_back(extra);
  CommandLine cl = ParseCommandLine(args);
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  Listed listed;
  listed.rs = NewRunState();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunBatch(*listed.rs, cl.settings), 0);
  testing::internal::GetCapturedStderr();
  std::istringstream lines(ReadFileBytes("OUT.TXT"));
  static const std::regex row(R"(^ *\d+ : .*)");
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, row)) listed.rows.push_back(line);
  return listed;
}

using Rows = std::vector<std::string>;

}  // namespace

// Each construct the dos reading misreads, as one program: the "?" in a literal on an IF line,
// a remark with an apostrophe after ENDIF, a tab before "*", and words in literals and comments
// that would be keywords or names.
TEST(LanguageListing, BlocksAndCapitalsFollowTheStatements) {
  struct Case {
    const char* what;
    std::string program;
    Rows rows;
  };
  const std::vector<Case> cases = {
      {"a ? in a literal opens the IF all the same",
       "IF a = \"?\"\r\nz = 1\r\nENDIF\r\n",
       {"    1 :   1   IF A = \"?\"", "    2 :   1    |  Z = 1", "    3 :   0   ENDIF",
        "    4 :   0   End of Main File: MAIN.PRG"}},
      {"the remark after ENDIF opens no literal",
       "if x\r\ny = 1\r\nendif it's done\r\nz = 'a'\r\nif z\r\nendif\r\n",
       {"    1 :   1   IF X", "    2 :   1    |  Y = 1", "    3 :   0   ENDIF it's done",
        "    4 :   0   Z = 'a'", "    5 :   1   IF Z", "    6 :   0   ENDIF",
        "    7 :   0   End of Main File: MAIN.PRG"}},
      {"a tab before * makes a comment",
       "x = 1\r\n\t* for each if you don't\r\ny = 2\r\n",
       {"    1 :   0   X = 1", "    2 :   0   \t* for each if you don't", "    3 :   0   Y = 2",
        "    4 :   0   End of Main File: MAIN.PRG"}},
      {"literals and comments keep their words; names get their initials",
       "do while .not. eof() && do case\r\n? \"if it is\", first_name\r\nenddo\r\n",
       {"    1 :   1   DO WHILE .NOT. EOF() && do case",
        "    2 :   1    |  ? \"if it is\", First_Name", "    3 :   0   ENDDO",
        "    4 :   0   End of Main File: MAIN.PRG"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("MAIN.PRG", c.program);
    EXPECT_EQ(ListText({"--reading=language"}).rows, c.rows) << c.what;
  }
}

// PROC and RETU are a definition and its return: each routine is a level, "End of Procedure"
// comes before the next one and, one level out, at the file's end; the record finds each
// definition on its listing line past the separators.
TEST(LanguageListing, AbbreviatedDefinitionsAreRoutines) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "x = 1\r\nDO Pa\r\nRETURN\r\nPROC Pa\r\ny = 2\r\nRETU\r\nPROC Pb\r\nRETU\r\n");
  const Listed listed = ListText({"--reading=language"});
  const Rows rows = {"    1 :   0   X = 1",
                     "    2 :   0   DO Pa",
                     "    3 :   0   RETURN",
                     "    4 :   1   PROC Pa",
                     "    5 :   1    |  Y = 2",
                     "    6 :   1    |  RETU",
                     "    7 :   1   End of Procedure Pa",
                     "    8 :   0",
                     "    9 :   1   PROC Pb",
                     "   10 :   1    |  RETU",
                     "   11 :   0   End of Procedure Pb",
                     "   12 :   0",
                     "   13 :   0   End of Main File: MAIN.PRG"};
  EXPECT_EQ(listed.rows, rows);
  const RunMap& map = listed.rs->map;
  ASSERT_EQ(map.definitions.size(), 2u);
  EXPECT_EQ(map.definitions[0].beginLine, 4);
  EXPECT_EQ(map.definitions[1].beginLine, 9);
  EXPECT_EQ(map.definitions[1].sourceLine, 7);
}

// A called file is framed as the dos listing frames it: its beginning line, a number left
// out, its lines with the include marker, its end line and the empty line after it. The record
// gives each of its lines, and nothing else, its source line.
TEST(LanguageListing, ACalledFileIsFramedAndItsLinesAreMapped) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", "DO Sub\r\n");
  WriteFileBytes("SUB.PRG", "n = 1\r\nDO CASE\r\nCASE n = 1\r\nn = 2\r\nOTHERWISE\r\nENDCASE\r\n");
  const Listed listed = ListText({"--reading=language"});
  const Rows rows = {"    1 :   0   DO Sub",
                     "    2 :   0   End of Main File: MAIN.PRG",
                     "    3 :   0   *** Beginning of Include File:  SUB.PRG ***",
                     "    5 : + 0   N = 1",
                     "    6 : + 1   DO CASE",
                     "    7 : + 2    |  CASE N = 1",
                     "    8 : + 2    |   |  N = 2",
                     "    9 : + 2    |  OTHERWISE",
                     "   10 : + 0   ENDCASE",
                     "   11 :   0   *** End of Include File SUB.PRG ***",
                     "   12 :   0"};
  EXPECT_EQ(listed.rows, rows);
  const RunMap& map = listed.rs->map;
  ASSERT_EQ(map.files.size(), 2u);
  EXPECT_EQ(MapSourceLineOf(map, 5), 1);
  EXPECT_EQ(MapSourceLineOf(map, 10), 6);
  EXPECT_EQ(MapSourceLineOf(map, 3), 0);
  EXPECT_EQ(MapSourceLineOf(map, 11), 0);
  EXPECT_EQ(MapSourceLineOf(map, 12), 0);
}

// On a program none of the dos reading's quirks touch, both readings list the same bytes,
// printer codes and emphasis included, but for the files' names: the language reading gives
// them as on disk, the dos reading as typed or called with the program extension.
TEST(LanguageListing, APlainProgramIsListedAsTheDosReadingListsIt) {
  TempDir dir;
  WriteFileBytes(
      "MAIN.PRG",
      "* the menu\r\nnote the choices\r\nSET PROCEDURE TO LIB.PRG\r\nDO WHILE .T.\r\n  DO CASE\r\n"
      "  CASE choice = 1\r\n    DO Greet WITH choice\r\n  OTHERWISE\r\n"
      "    IF choice > 9\r\n      EXIT\r\n    ELSE\r\n      LOOP\r\n    ENDIF\r\n"
      "  ENDCASE\r\nENDDO\r\nTEXT\r\nno IF here\r\nENDTEXT\r\n");
  WriteFileBytes("LIB.PRG",
                 "PROCEDURE Greet\r\nPARAMETERS n\r\n? STR(n)\r\nRETURN\r\n\r\n"
                 "FUNCTION Twice\r\nPARAMETERS n\r\nRETURN n * 2\r\n");
  auto listing = [](const std::string& reading) {
    CommandLine cl =
        ParseCommandLine({reading, "--format=dos", "--highlight", "--underline", "--no-xref",
                          "--index=none", "--force", "MAIN", "-o", "OUT.FMT"});
    auto rs = NewRunState();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunBatch(*rs, cl.settings), 0);
    testing::internal::GetCapturedStderr();
    std::string bytes = ReadFileBytes("OUT.FMT");
    const size_t first = bytes.find("    1 :");  // after the heading with the time
    return bytes.substr(first, bytes.find('\f') - first);
  };
  std::string dos = listing("--reading=dos");
  for (size_t at; (at = dos.find(".Prg")) != std::string::npos;) dos.replace(at, 4, ".PRG");
  EXPECT_NE(dos.find("End of Procedure Greet"), std::string::npos);
  EXPECT_EQ(listing("--reading=language"), dos);
}
