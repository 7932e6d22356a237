// The indexes and totals of whole language runs: every definition the language reading finds is
// one row of the procedure index, in its file, at the listing line that shows its definition
// line, and "Total Number Procedures" counts the same definitions as the record of the run
// (what the JSON document lists). Expected rows are read off each small program's text.
#include "app/language_indexes.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

struct Row {
  std::string name, file;
  char kind;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.name << "/" << r.file << "/" << r.kind;
}

struct Case {
  const char* what;
  const char* dialect;
  std::vector<std::pair<std::string, std::string>> files;  // name, text; the first is MAIN
  std::vector<Row> definitions;                            // the numeric index, in its order
  std::vector<std::string> calledFiles;
};

const Case kCases[] = {
    {"dBASE: PROC and FUNC, a name that begins with _, a DO of a called file",
     "dbase",
     {{"MAIN.PRG",
       "DO Helper\r\nx = Calc(1)\r\nDO OTHER\r\nRETURN\r\n\r\nPROC Helper\r\n? \"hi\"\r\n"
       "RETU\r\n\r\nFUNC Calc\r\nPARAMETERS n\r\nRETU n + 1\r\n\r\nPROCEDURE _init\r\n"
       "RETURN\r\n"},
      {"OTHER.PRG", "procedure Other\r\n? 1\r\nreturn\r\n"}},
     {{"Helper", "MAIN.PRG", 'P'},
      {"Calc", "MAIN.PRG", 'F'},
      {"_init", "MAIN.PRG", 'P'},
      {"Other", "OTHER.PRG", 'P'}},
     {"OTHER.PRG"}},
    {"Clipper: STATIC FUNCTION, a Harbour class and its METHOD ... CLASS bodies",
     "clipper",
     {{"MAIN.PRG",
       "FUNCTION Main()\r\n   LOCAL o := Acct():New()\r\n   o:Show()\r\n   RETURN NIL\r\n\r\n"
       "CLASS Acct\r\n   DATA nBal\r\n   METHOD New()\r\n   METHOD Show()\r\nENDCLASS\r\n\r\n"
       "METHOD New() CLASS Acct\r\n   ::nBal := 0\r\n   RETURN Self\r\n\r\n"
       "METHOD Show() CLASS Acct\r\n   ? ::nBal\r\n   RETURN NIL\r\n\r\n"
       "STATIC FUNCTION Half( n )\r\nRETURN n / 2\r\n"}},
     {{"Main", "MAIN.PRG", 'F'},
      {"Acct", "MAIN.PRG", 'P'},
      {"ACCT:New", "MAIN.PRG", 'P'},
      {"ACCT:Show", "MAIN.PRG", 'P'},
      {"Half", "MAIN.PRG", 'F'}},
     {}},
    {"FoxPro: the methods of a DEFINE CLASS, a DO of a called file with its extension",
     "foxpro",
     {{"MAIN.PRG",
       "DO Tools.prg\r\noForm = CREATEOBJECT(\"Entry\")\r\nDEFINE CLASS Entry AS Form\r\n"
       "  PROCEDURE Init\r\n    THIS.Caption = \"x\"\r\n  ENDPROC\r\n  FUNCTION Valid\r\n"
       "    RETURN .T.\r\n  ENDFUNC\r\nENDDEFINE\r\n"},
      {"TOOLS.PRG", "PROCEDURE Tidy\r\nCLEAR\r\nENDPROC\r\n"}},
     {{"Entry", "MAIN.PRG", 'P'},
      {"ENTRY.Init", "MAIN.PRG", 'P'},
      {"ENTRY.Valid", "MAIN.PRG", 'P'},  // a method is one of the procedures, FUNCTION or not
      {"Tidy", "TOOLS.PRG", 'P'}},
     {"TOOLS.PRG"}},
};

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(uint8_t(c)));
  return text;
}

// The listing's statements by their listing line numbers, upper-cased.
std::map<long, std::string> ListedLines(const std::string& text) {
  std::map<long, std::string> rows;
  std::istringstream lines(text);
  static const std::regex listed(R"(^ *(\d+) : . *-?\d+ +(.*)$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, listed)) rows[std::stol(m[1])] = Upper(m[2]);
  }
  return rows;
}

std::string Total(const RunMap& map, std::string_view label) {
  for (const auto& [l, value] : map.totals)
    if (l.find(label) != std::string::npos) return value;
  return "";
}

// The defined name as the definition line writes it: the part after a class's separator.
std::string OwnName(const std::string& indexed) {
  const size_t cut = indexed.find_last_of(":.");
  return Upper(cut == std::string::npos ? indexed : indexed.substr(cut + 1));
}

}  // namespace

TEST(LanguageIndexes, EveryDefinitionIsOneRowAtItsListingLine) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [name, text] : c.files) WriteFileBytes(name, text);
    CommandLine cl = ParseCommandLine({"--reading=language", "--format=text", "--no-pages",
                                       "--dialect=" + std::string(c.dialect), "--force", "MAIN",
                                       "-o", "OUT.TXT"});
    auto rs = NewRunState();
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunBatch(*rs, cl.settings), 0);
    testing::internal::GetCapturedStderr();
    const RunMap& map = rs->map;
    const std::map<long, std::string> listed = ListedLines(ReadFileBytes("OUT.TXT"));

    std::vector<Row> numeric, alphabetic;
    std::vector<std::string> files;
    for (const MapIndexRow& row : map.indexRows) {
      if (row.list == MapIndexList::numericProcedures) {
        numeric.push_back({row.name, row.file, row.kind});
        auto at = listed.find(row.beginLine);
        ASSERT_NE(at, listed.end()) << row.name << " at " << row.beginLine;
        EXPECT_NE(at->second.find(OwnName(row.name)), std::string::npos)
            << row.name << " at " << row.beginLine << ": " << at->second;
      } else if (row.list == MapIndexList::alphabeticFunctions ||
                 row.list == MapIndexList::alphabeticProcedures) {
        alphabetic.push_back({row.name, row.file, row.kind});
      } else if (row.list == MapIndexList::numericFiles) {
        files.push_back(row.name);
        auto at = listed.find(row.beginLine);
        ASSERT_NE(at, listed.end()) << row.name << " at " << row.beginLine;
        EXPECT_NE(at->second.find(Upper(row.name)), std::string::npos) << at->second;
      }
    }
    EXPECT_EQ(numeric, c.definitions);
    EXPECT_EQ(alphabetic.size(), c.definitions.size());
    EXPECT_EQ(files, c.calledFiles);
    // The totals and the record of the run count the same definitions and files.
    EXPECT_EQ(std::stoi(Total(map, "Total Number Procedures")), int(c.definitions.size()));
    EXPECT_EQ(std::stoi(Total(map, "Number Include Files")), int(c.calledFiles.size()));
    EXPECT_EQ(map.definitions.size(), c.definitions.size());
  }
}

// --index=none writes no rows and no procedure total; --index=numeric writes the numeric list
// only, and the total still counts every definition.
TEST(LanguageIndexes, TheIndexOptionChoosesTheLists) {
  struct Option {
    const char* index;
    size_t numericRows, alphabeticRows;
    const char* total;  // "" when the totals leave the line out
  } options[] = {
      {"--index=none", 0, 0, ""}, {"--index=numeric", 3, 0, "3"}, {"--index=alpha", 0, 3, "3"}};
  for (const Option& o : options) {
    SCOPED_TRACE(o.index);
    TempDir dir;
    WriteFileBytes("MAIN.PRG",
                   "DO a\r\nPROC a\r\nRETU\r\nFUNC b\r\nRETU 1\r\nPROCEDURE _c\r\nRETURN\r\n");
    CommandLine cl = ParseCommandLine(
        {"--reading=language", "--format=text", o.index, "--force", "MAIN", "-o", "OUT.TXT"});
    auto rs = NewRunState();
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunBatch(*rs, cl.settings), 0);
    testing::internal::GetCapturedStderr();
    size_t numeric = 0, alphabetic = 0;
    for (const MapIndexRow& row : rs->map.indexRows)
      (row.list == MapIndexList::numericProcedures ? numeric : alphabetic) += 1;
    EXPECT_EQ(numeric, o.numericRows);
    EXPECT_EQ(alphabetic, o.alphabeticRows);
    const std::string total = Total(rs->map, "Total Number Procedures");
    EXPECT_EQ(total.empty() ? "" : std::to_string(std::stoi(total)), o.total);
  }
}
