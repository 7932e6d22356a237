// Whole batch runs in the language reading: the record of the run (what JSON, tags, the call
// tree and the checks are written from) holds the language reader's facts, each at its place,
// with the listing line beside it. Expected values are read off each small program's text.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calls/call_graph.h"
#include "platform/dos_file.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

std::unique_ptr<RunState> RunLanguage(const std::vector<std::string>& options) {
  std::vector<std::string> args = {"--reading=language", "--format=json", "--force"};
  args.insert(args.end(), options.begin(), options.end());
  for (std::string extra : {"MAIN", "-o", "OUT.JSON"}) args.push_back(extra);
  CommandLine cl = ParseCommandLine(args);
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  auto rs = NewRunState();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunBatch(*rs, cl.settings), 0);
  testing::internal::GetCapturedStderr();
  return rs;
}

// The bytes at a place of a file as on disk, upper-cased.
std::string TextAt(const RunMap& map, int file, long line, long column, long length) {
  const std::string bytes = ReadFileBytes(map.files[size_t(file)].path);
  size_t at = 0;
  for (long l = 1; l < line; ++l) at = bytes.find('\n', at) + 1;
  std::string text = bytes.substr(at + size_t(column) - 1, size_t(length));
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::vector<std::string> NameList(const RunMap& map) {
  std::vector<std::string> names;
  for (const MapName& n : map.names) names.push_back(n.name);
  return names;
}

}  // namespace

// The constructs that misled the dos reading: PROC and RETU, DO WHIL, a keyword named variable,
// words in a [...] string and in a comment, DO name.PRG, and a procedure in a called file whose
// name the DO spells in another case. Every place holds its name.
TEST(LanguageRun, TheRecordHoldsTheLanguageFactsAtTheirPlaces) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "PARAMETERS col\r\n"
                 "* IF this, DO that\r\n"
                 "DO WHIL col < 3\r\n"
                 "  ? [Enter the date]\r\n"
                 "  col = col + 1\r\n"
                 "ENDD\r\n"
                 "DO Sub.PRG\r\n"
                 "DO PEGRESP\r\n");
  WriteFileBytes("SUB.PRG", "PROC Pegresp\r\nanswer = 1\r\nRETU\r\n");
  auto rs = RunLanguage({"--checks"});
  const RunMap& map = rs->map;
  ASSERT_TRUE(map.places);
  ASSERT_EQ(map.files.size(), 2u);
  EXPECT_EQ(map.files[0].path, "MAIN.PRG");
  EXPECT_EQ(map.files[1].path, "SUB.PRG");
  EXPECT_EQ(map.files[1].reachedBy, std::vector<int>{0});
  EXPECT_EQ(NameList(map), (std::vector<std::string>{"ANSWER", "COL"}));
  ASSERT_EQ(map.names[1].refCount, 4u);  // lines 1, 3, 5 (twice)
  EXPECT_EQ(map.refPlaces[map.names[1].firstRef + 2].line, 5);
  EXPECT_EQ(map.refPlaces[map.names[1].firstRef + 2].column, 3);
  ASSERT_EQ(map.definitions.size(), 1u);
  EXPECT_EQ(map.definitions[0].name, "Pegresp");
  EXPECT_EQ(map.definitions[0].file, 1);
  EXPECT_EQ(map.definitions[0].sourceLine, 1);
  ASSERT_EQ(map.calls.size(), 2u);
  EXPECT_EQ(map.calls[0].written, "Sub.PRG");
  EXPECT_EQ(map.calls[1].written, "PEGRESP");
  const CallReport report = AnalyseCalls(map);
  EXPECT_TRUE(report.checks.missing.empty());
  EXPECT_EQ(report.calls[0].kind, CallTargetKind::file);
  EXPECT_EQ(report.calls[1].kind, CallTargetKind::procedure);
  for (size_t r = 0; r < map.refPlaces.size(); ++r) {
    const MapPlace& at = map.refPlaces[r];
    EXPECT_NE(map.refs[r], 0);  // each on a listing line
    const std::string& name = map.names[map.names[0].refCount > r ? 0 : 1].name;
    EXPECT_EQ(TextAt(map, at.file, at.line, at.column, at.length), name) << r;
  }
  for (const MapDefinition& d : map.definitions)
    EXPECT_EQ(TextAt(map, d.file, d.sourceLine, d.column, d.length), "PEGRESP");
  for (const MapCall& c : map.calls)
    EXPECT_EQ(TextAt(map, c.file, c.sourceLine, c.column, c.length), c.target);
}

// How each dialect names and starts its routines: a FoxPro method as class.name, a Clipper
// main program that starts at its first routine.
TEST(LanguageRun, MethodsAndTheStartUpRoutine) {
  struct Case {
    const char* dialect;
    const char* program;
    std::vector<std::pair<std::string, std::string>> calls;  // target, caller ("" the file)
  } cases[] = {
      {"clipper",
       "FUNCTION Twice( n )\r\nRETURN n * 2\r\nPROCEDURE Main()\r\nx := Twice( 1 )\r\n",
       {{"TWICE", ""}, {"TWICE", "Main"}}},
      {"foxpro",
       "DO start\r\nDEFINE CLASS c AS Custom\r\nPROCEDURE Init\r\nDO setup\r\nENDPROC\r\n"
       "ENDDEFINE\r\nDO finish\r\n",
       {{"START", ""}, {"SETUP", "C.Init"}, {"FINISH", ""}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("MAIN.PRG", c.program);
    auto rs = RunLanguage({"--dialect=" + std::string(c.dialect)});
    const RunMap& map = rs->map;
    std::vector<std::pair<std::string, std::string>> got;
    for (const MapCall& call : map.calls)
      got.push_back(
          {call.target, call.caller < 0 ? "" : map.definitions[size_t(call.caller)].name});
    EXPECT_EQ(got, c.calls) << c.dialect;
  }
}

// The report's cross reference holds the language reading's variables only (no WHIL, ENTER,
// THE, PROC or RETU), each reference a listing line that shows the name, "*" at file level
// outside every block.
TEST(LanguageRun, TheCrossReferenceOfTheReport) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "PARAMETERS col\r\n* IF this, DO that\r\nDO WHIL col < 3\r\n"
                 "  ? [Enter the date]\r\n  col = col + 1\r\nENDD\r\nDO Sub.PRG\r\n");
  WriteFileBytes("SUB.PRG", "PROC Pegresp\r\nanswer = 1\r\nRETU\r\n");
  CommandLine cl = ParseCommandLine(
      {"--reading=language", "--format=text", "--no-pages", "--force", "MAIN", "-o", "OUT.TXT"});
  auto rs = NewRunState();
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunBatch(*rs, cl.settings), 0);
  testing::internal::GetCapturedStderr();
  const std::string text = ReadFileBytes("OUT.TXT");
  std::map<long, std::string> rows;  // listing number -> statement, upper-cased
  std::vector<std::pair<std::string, std::vector<std::string>>> xref;
  std::istringstream lines(text);
  static const std::regex listed(R"(^ *(\d+) : . *-?\d+ +(.*)$)");
  static const std::regex entry(R"(^     (\S+) +(\d.*)$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, listed)) {
      std::string statement = m[2];
      for (char& c : statement) c = char(std::toupper(uint8_t(c)));
      rows[std::stol(m[1])] = statement;
    } else if (std::regex_match(line, m, entry)) {
      std::istringstream refs(m[2].str());
      std::vector<std::string> numbers;
      for (std::string n; refs >> n;) numbers.push_back(n);
      xref.push_back({m[1], numbers});
    }
  }
  ASSERT_EQ(xref.size(), 2u) << text;
  EXPECT_EQ(xref[0].first, "ANSWER");
  EXPECT_EQ(xref[1].first, "COL");
  ASSERT_EQ(xref[0].second.size(), 1u);
  ASSERT_EQ(xref[1].second.size(), 4u);               // lines 1, 3 and twice 5
  const bool starred[] = {true, true, false, false};  // line 5 is inside DO WHIL
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(xref[1].second[i].back() == '*', starred[i]) << xref[1].second[i];
  for (const auto& [name, numbers] : xref)
    for (const std::string& n : numbers)
      EXPECT_NE(rows[std::stol(n)].find(name), std::string::npos) << name << " at " << n;
}

// A DO of a built program (an .EXE or .APP beside the caller, or one that is not there) runs
// it: no target for the checks to find, while a DO of a program that is nowhere stays missing.
TEST(LanguageRun, ABuiltProgramIsNoMissingTarget) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", "DO Tools.exe\r\nDO Menu.app\r\nDO Nowhere\r\n");
  WriteFileBytes("TOOLS.EXE", "MZ\r\n");
  auto rs = RunLanguage({"--checks", "--dialect=foxpro"});
  const CallReport report = AnalyseCalls(rs->map);
  ASSERT_EQ(report.checks.missing.size(), 1u);
  EXPECT_EQ(report.checks.missing[0].name, "NOWHERE");
}
