// The calls of a small ledger application (tests/fixtures/ledger): a DO of a file, DOs of
// procedures in a procedure file, a function called in an expression, a recursive pair, a
// procedure nothing calls, a missing target, a name defined in two files and a misspelt
// variable. The expected tree, callers and checks are read off the fixture's text.
#include "calls/call_graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

std::unique_ptr<RunState> RunLedger() {
  for (const char* file : {"MAIN.PRG", "SETUP.PRG", "LIBRARY.PRG"})
    std::filesystem::copy_file(std::string(QUILLON_FIXTURES) + "/ledger/" + file, file);
  auto rs = NewRunState();
  CommandLine cl = ParseCommandLine({"main", "-o", "OUT.TXT", "--printer=none"});
  rs->map.on = true;
  EXPECT_EQ(RunBatch(*rs, cl.settings), 0);
  return rs;
}

// Where a call is: "FILE:source line", the file upper-cased.
std::string Place(const RunMap& map, const ResolvedCall& c) {
  const MapCall& call = map.calls[size_t(c.call)];
  return UpperName(map.files[size_t(call.file)].name) + ":" + std::to_string(call.sourceLine);
}

// A node as "NAME kind FILE".
std::string Node(const RunMap& map, CallNode node) {
  int file = node.isFile ? node.index : map.definitions[size_t(node.index)].file;
  return UpperName(CallNodeName(map, node)) + " " + std::string(CallNodeKind(map, node)) + " " +
         UpperName(map.files[size_t(file)].name);
}

// The tree's rows as "depth node at FILE:line (mark)".
std::vector<std::string> TreeRows(const RunMap& map, const CallReport& report) {
  std::vector<std::string> rows;
  for (const CallTreeRow& row : report.tree) {
    std::string shown = std::to_string(row.depth) + " ";
    if (row.call < 0) {
      shown += Node(map, CallNode{true, row.rootFile});
    } else {
      const ResolvedCall& c = report.calls[size_t(row.call)];
      shown += c.kind == CallTargetKind::missing
                   ? CallTargetName(map, c) + " missing"
                   : Node(map, CallNode{c.kind == CallTargetKind::file, c.target});
      shown += " at " + Place(map, c);
      // The listing line of the call shows that source line.
      const MapCall& call = map.calls[size_t(c.call)];
      EXPECT_EQ(MapSourceLineOf(map, call.listingLine), call.sourceLine) << shown;
    }
    if (row.mark == CallTreeRow::Mark::recursive) shown += " (recursive)";
    if (row.mark == CallTreeRow::Mark::seeAbove)
      shown += " (see row " + std::to_string(row.seeRow) + ")";
    rows.push_back(shown);
  }
  return rows;
}

}  // namespace

TEST(CallGraph, LedgerTreeCallersAndChecks) {
  TempDir dir;
  auto rs = RunLedger();
  const RunMap& map = rs->map;
  const CallReport report = AnalyseCalls(map);

  // Each row: depth, the target, the place of the call, the mark.
  const char* const tree[] = {
      "0 MAIN.PRG file MAIN.PRG",
      "1 SETUP.PRG file SETUP.PRG at MAIN.PRG:4",
      "2 POST procedure LIBRARY.PRG at SETUP.PRG:4",
      "3 BALANCE procedure LIBRARY.PRG at LIBRARY.PRG:4",
      "4 SETTLE procedure LIBRARY.PRG at LIBRARY.PRG:9",
      "5 BALANCE procedure LIBRARY.PRG at LIBRARY.PRG:15 (recursive)",
      "2 ARCHIVE missing at SETUP.PRG:5",
      "2 HELPER procedure SETUP.PRG at SETUP.PRG:6",
      "1 POST procedure LIBRARY.PRG at MAIN.PRG:5 (see row 2)",
      "1 TAX function LIBRARY.PRG at MAIN.PRG:6",
      "1 ARCHIVE missing at MAIN.PRG:7",
  };
  EXPECT_EQ(TreeRows(map, report), std::vector<std::string>(std::begin(tree), std::end(tree)));

  // Every kept procedure and function by name, with its callers in listing order.
  const std::pair<const char*, std::vector<std::string>> callers[] = {
      {"BALANCE", {"POST at LIBRARY.PRG:4", "SETTLE at LIBRARY.PRG:15"}},
      {"HELPER", {"SETUP.PRG at SETUP.PRG:6"}},
      {"POST", {"MAIN.PRG at MAIN.PRG:5", "SETUP.PRG at SETUP.PRG:4"}},
      {"SETTLE", {"BALANCE at LIBRARY.PRG:9"}},
      {"TAX", {"MAIN.PRG at MAIN.PRG:6"}},
      {"UNUSED", {}},
  };
  ASSERT_EQ(report.calledBy.size(), std::size(callers));
  for (size_t i = 0; i < report.calledBy.size(); ++i) {
    const CalledBy& c = report.calledBy[i];
    EXPECT_EQ(UpperName(map.definitions[size_t(c.definition)].name), callers[i].first);
    std::vector<std::string> shown;
    for (int call : c.calls) {
      const ResolvedCall& r = report.calls[size_t(call)];
      shown.push_back(UpperName(CallNodeName(map, r.caller)) + " at " + Place(map, r));
    }
    EXPECT_EQ(shown, callers[i].second) << callers[i].first;
  }

  const CallChecks& checks = report.checks;
  ASSERT_EQ(checks.missing.size(), 1u);
  EXPECT_EQ(checks.missing[0].name, "ARCHIVE");
  std::vector<std::string> lines;
  for (int call : checks.missing[0].calls) lines.push_back(Place(map, report.calls[size_t(call)]));
  EXPECT_EQ(lines, (std::vector<std::string>{"MAIN.PRG:7", "SETUP.PRG:5"}));

  ASSERT_EQ(checks.neverCalled.size(), 1u);
  EXPECT_EQ(map.definitions[size_t(checks.neverCalled[0])].name, "Unused");

  ASSERT_EQ(checks.definedTwice.size(), 1u);
  const DefinedMoreThanOnce& twice = checks.definedTwice[0];
  EXPECT_EQ(twice.name, "HELPER");
  std::vector<std::string> where;
  for (int d : twice.definitions)
    where.push_back(UpperName(map.files[size_t(map.definitions[size_t(d)].file)].name) + ":" +
                    std::to_string(map.definitions[size_t(d)].sourceLine));
  EXPECT_EQ(where, (std::vector<std::string>{"LIBRARY.PRG:22", "SETUP.PRG:8"}));
  EXPECT_EQ(twice.kept, twice.definitions[1]);  // the index keeps the last one met
  EXPECT_EQ(twice.kept, MapFindDefinition(map, "helper"));

  ASSERT_EQ(checks.usedOnce.size(), 1u);
  EXPECT_EQ(map.names[size_t(checks.usedOnce[0])].name, "AMONUT");
}

TEST(CallGraph, EmptyRecordGivesEmptyReport) {
  RunMap map;
  CallReport report = AnalyseCalls(map);
  EXPECT_TRUE(report.tree.empty());
  EXPECT_TRUE(report.calls.empty());
  EXPECT_TRUE(report.checks.missing.empty());
}

// In Clipper the first routine of the main program file is its start-up routine when no
// statement comes before it: the file calls it on its definition line.
TEST(CallGraph, ClipperStartsAtTheFirstRoutine) {
  const std::string kRoutines =
      "PROCEDURE Main()\r\n  LOCAL x := 1\r\n  DoIt(x)\r\nRETURN\r\n\r\n"
      "FUNCTION DoIt(n)\r\nRETURN n\r\n";
  const struct {
    const char* dialect;
    std::string program;
    std::vector<std::string> tree;
  } cases[] = {
      {"clipper",
       "* Order entry\r\n" + kRoutines,
       {"0 APP.PRG file APP.PRG", "1 MAIN procedure APP.PRG at APP.PRG:2",
        "2 DOIT function APP.PRG at APP.PRG:4"}},
      {"clipper", "SET DATE BRITISH\r\n" + kRoutines, {"0 APP.PRG file APP.PRG"}},
      {"dbase", "* Order entry\r\n" + kRoutines, {"0 APP.PRG file APP.PRG"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::ofstream("APP.PRG", std::ios::binary) << c.program;
    auto rs = NewRunState();
    CommandLine cl = ParseCommandLine(
        {"app", std::string("--dialect=") + c.dialect, "-o", "OUT.TXT", "--printer=none"});
    rs->map.on = true;
    ASSERT_EQ(RunBatch(*rs, cl.settings), 0) << c.program;
    EXPECT_EQ(TreeRows(rs->map, AnalyseCalls(rs->map)), c.tree) << c.dialect << ": " << c.program;
  }
}

// Names that agree in their first 10 characters are one variable to dBASE, Clipper and FoxPro
// 2.x: the check groups them, only in a record with places (the dos reading keeps its report).
TEST(CallGraph, NamesAlikeInTheirFirstTenCharacters) {
  RunMap map;
  map.files.resize(1);
  map.files[0].name = "MAIN.PRG";
  // In the cross reference's order (bytes of the upper case); one reference each.
  const char* names[] = {"CUSTOMER",      "CUSTOMER_CITY",  "CUSTOMER_CODE",    "CUSTOMER_N",
                         "CUSTOMER_NAME", "CUSTOMER_NAMES", "CUSTOMERS_OF_DAY", "TOTAL"};
  for (const char* name : names) {
    map.names.push_back(MapName{name, map.refs.size(), 1});
    map.refs.push_back(MapRef(map.refs.size() + 1));
    map.refPlaces.push_back(MapPlace{0, int32_t(map.refs.size()), 1, 8});
  }
  EXPECT_TRUE(AnalyseCalls(map).checks.sameTen.empty());
  map.places = true;
  const std::vector<AlikeInTen> alike = AnalyseCalls(map).checks.sameTen;
  ASSERT_EQ(alike.size(), 2u);
  EXPECT_EQ(alike[0].first10, "CUSTOMER_C");
  EXPECT_EQ(alike[0].names, (std::vector<int>{1, 2}));
  EXPECT_EQ(alike[1].first10, "CUSTOMER_N");
  EXPECT_EQ(alike[1].names, (std::vector<int>{3, 4, 5}));
}

// The shop (tests/fixtures/shop) as one application: MENU and NIGHTLY, the mains its project
// file names, each a root of the tree; what MENU showed is "see above" under NIGHTLY.
TEST(CallGraph, TheTreeOfAWholeApplicationStartsAtEachMain) {
  TempDir dir;
  std::filesystem::copy(std::string(QUILLON_FIXTURES) + "/shop", "shop",
                        std::filesystem::copy_options::recursive);
  auto rs = NewRunState();
  CommandLine cl = ParseCommandLine({"--format=json", "-o", "OUT.JSON", "shop"});
  EXPECT_EQ(RunBatch(*rs, cl.settings), 1);  // the project fails on the missing ARCHIVE
  const CallReport report = AnalyseCalls(rs->map);
  const char* const tree[] = {
      "0 MENU.PRG file MENU.PRG",
      "1 ENTRY.PRG file ENTRY.PRG at MENU.PRG:4",
      "1 SHOWTOTL procedure SHARED.PRG at MENU.PRG:5",
      "0 NIGHTLY.PRG file NIGHTLY.PRG",
      "1 SHOWTOTL procedure SHARED.PRG at NIGHTLY.PRG:4 (see row 2)",
      "1 ARCHIVE missing at NIGHTLY.PRG:5",
      "1 CLOSEUP procedure SHARED.PRG at NIGHTLY.PRG:6",
  };
  EXPECT_EQ(TreeRows(rs->map, report), std::vector<std::string>(std::begin(tree), std::end(tree)));
}

// The tree walked and not held is the tree the report holds, row for row, each "see above"
// given the call of the row it points to; a report made without the tree holds the same rest.
TEST(CallGraph, TheTreeWalkedIsTheTreeHeld) {
  TempDir dir;
  std::filesystem::copy(std::string(QUILLON_FIXTURES) + "/shop", "shop",
                        std::filesystem::copy_options::recursive);
  auto rs = NewRunState();
  CommandLine cl = ParseCommandLine({"--format=json", "-o", "OUT.JSON", "shop"});
  EXPECT_EQ(RunBatch(*rs, cl.settings), 1);
  const RunMap& map = rs->map;
  const CallReport held = AnalyseCalls(map);
  const CallReport walked = AnalyseCalls(map, false);
  EXPECT_TRUE(walked.tree.empty());
  EXPECT_EQ(walked.calls.size(), held.calls.size());
  EXPECT_EQ(walked.calledBy.size(), held.calledBy.size());
  size_t rows = 0, seen = 0;
  WalkCallTree(map, walked.calls, [&](const CallTreeRow& row, size_t number, int shownCall) {
    ASSERT_EQ(number, rows++);
    ASSERT_LT(number, held.tree.size());
    const CallTreeRow& want = held.tree[number];
    EXPECT_EQ(row.depth, want.depth);
    EXPECT_EQ(row.call, want.call);
    EXPECT_EQ(row.rootFile, want.rootFile);
    EXPECT_EQ(row.mark, want.mark);
    EXPECT_EQ(row.seeRow, want.seeRow);
    if (row.mark != CallTreeRow::Mark::seeAbove) return;
    // NIGHTLY's SHOWTOTL points to MENU's, the third row: the call at MENU.PRG:5.
    ++seen;
    EXPECT_EQ(shownCall, held.tree[size_t(row.seeRow)].call);
    EXPECT_EQ(Place(map, walked.calls[size_t(shownCall)]), "MENU.PRG:5");
  });
  EXPECT_EQ(rows, held.tree.size());
  EXPECT_EQ(seen, 1u);
}
