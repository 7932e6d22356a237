// The call tree and checks pages of the dos output, on the ledger fixture: the output without
// them is left as it was up to the totals, the tree's rows are indented by depth with each
// call's listing line, "(see line N)" points at the row that was expanded, and long lists go on
// over page breaks under their headings.
#include "calls/call_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/dos_report.h"
#include "support/test_support.h"

namespace {

void CopyLedger() {
  for (const char* file : {"MAIN.PRG", "SETUP.PRG", "LIBRARY.PRG"})
    std::filesystem::copy_file(std::string(QUILLON_FIXTURES) + "/ledger/" + file, file);
}

std::string RunLedger(std::vector<std::string> args) {
  args.insert(args.end(), {"main", "-o", "OUT.TXT", "--force", "--printer=none"});
  auto rs = NewRunState();
  CommandLine cl = ParseCommandLine(args);
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  EXPECT_EQ(RunBatch(*rs, cl.settings), 0);
  return ReadFileBytes("OUT.TXT");
}

// The rows of a list of the reports: from the line after its heading to the next blank line.
std::vector<std::string> ListRows(const std::vector<std::string>& lines, const std::string& title) {
  std::vector<std::string> rows;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i] != "        " + title) continue;
    for (size_t j = i + 3; j < lines.size() && !lines[j].empty(); ++j) rows.push_back(lines[j]);
  }
  return rows;
}

}  // namespace

TEST(CallPages, TreeAndChecksFollowTheIndexes) {
  TempDir dir;
  CopyLedger();
  const std::string plain = RunLedger({"--no-pages"});
  const std::string full = RunLedger({"--no-pages", "--call-tree", "--checks"});
  size_t totals = plain.find("            Totals:");
  ASSERT_NE(totals, std::string::npos);
  // Everything before the totals stays as it was; the pages come between.
  EXPECT_EQ(full.substr(0, totals - 4), plain.substr(0, totals - 4));
  EXPECT_EQ(full.substr(full.find("            Totals:")), plain.substr(totals));

  const std::vector<std::string> lines = Lines(full);
  std::map<long, std::string> listing;  // listing line -> statement
  static const std::regex listed(R"(^ *(\d+) :.. *-?\d+ (.*)$)");
  std::smatch m;
  for (const std::string& line : lines)
    if (std::regex_match(line, m, listed)) listing[std::stol(m[1])] = m[2];

  // The tree as the fixture's text gives it: name column with its indentation, kind, file.
  const char* const tree[][3] = {
      {"Main.Prg", "file", "Main.Prg"},
      {"  SETUP.Prg", "file", "SETUP.Prg"},
      {"    Post", "procedure", "LIBRARY.Prg"},
      {"      Balance", "procedure", "LIBRARY.Prg"},
      {"        Settle", "procedure", "LIBRARY.Prg"},
      {"          Balance (recursive)", "procedure", "LIBRARY.Prg"},
      {"    ARCHIVE", "missing", ""},
      {"    Helper", "procedure", "SETUP.Prg"},
      {"  Post (see line @)", "procedure", "LIBRARY.Prg"},
      {"  Tax", "function", "LIBRARY.Prg"},
      {"  ARCHIVE", "missing", ""},
  };
  std::vector<std::string> rows = ListRows(lines, "Call Tree");
  ASSERT_EQ(rows.size(), std::size(tree));
  static const std::regex row(
      R"(^([ \d]{8})  (.*?) {2,}(file|procedure|function|missing) *(\S*)$)");
  std::vector<long> lineOf;
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(std::regex_match(rows[i], m, row)) << rows[i];
    lineOf.push_back(std::atol(m[1].str().c_str()));
    std::string name = tree[i][0];
    if (size_t at = name.find('@'); at != std::string::npos)
      name.replace(at, 1, std::to_string(lineOf[2]));  // the row where Post was expanded
    EXPECT_EQ(m[2], name) << rows[i];
    EXPECT_EQ(m[3], tree[i][1]) << rows[i];
    EXPECT_EQ(m[4], tree[i][2]) << rows[i];
    if (i == 0) continue;
    // The listing line of the call holds a call of the target.
    std::string target = name.substr(name.find_first_not_of(' '));
    target = target.substr(0, target.find_first_of(" ."));
    EXPECT_NE(UpperName(listing[lineOf[i]]).find(UpperName(target)), std::string::npos)
        << lineOf[i] << ": " << listing[lineOf[i]] << " for " << target;
  }

  EXPECT_EQ(ListRows(lines, "Procedures And Functions Never Called").size(), 1u);
  std::vector<std::string> missing = ListRows(lines, "Calls Whose Target Is Missing");
  ASSERT_EQ(missing.size(), 3u);  // the name, then both calling lines
  EXPECT_NE(missing[0].find("ARCHIVE"), std::string::npos);
  std::vector<std::string> twice = ListRows(lines, "Names Defined More Than Once");
  ASSERT_EQ(twice.size(), 3u);
  EXPECT_EQ(twice[1].find("(kept by the index)"), std::string::npos);
  EXPECT_NE(twice[2].find("SETUP.Prg"), std::string::npos);
  EXPECT_NE(twice[2].find("(kept by the index)"), std::string::npos);
  std::vector<std::string> once = ListRows(lines, "Names Used Only Once");
  ASSERT_EQ(once.size(), 1u);
  EXPECT_NE(once[0].find("AMONUT"), std::string::npos);
}

TEST(CallPages, ListsGoOnOverPageBreaksUnderTheirHeadings) {
  TempDir dir;
  CopyLedger();
  const int pageLength = 12;
  const std::string out = RunLedger({"--page-length=12", "--call-tree", "--checks"});
  size_t start = out.find("Call Tree for :  Main.Prg");
  ASSERT_NE(start, std::string::npos);
  std::string pages = out.substr(out.rfind('\f', start));
  int continued = 0;
  for (size_t at = 0; at < pages.size();) {
    size_t next = pages.find('\f', at + 1);
    const std::string text = pages.substr(at, next - at);
    std::vector<std::string> page = Lines(text);
    bool ours = text.find("Call Tree for") != std::string::npos ||
                text.find("Checks for") != std::string::npos;
    if (ours && text.find("Totals:") == std::string::npos) {
      EXPECT_LE(int(page.size()), pageLength) << text;
    }
    for (const std::string& line : page) continued += line.find(" (cont.)") != std::string::npos;
    if (next == std::string::npos) break;
    at = next;
  }
  EXPECT_GT(continued, 2);
  EXPECT_NE(out.find("Checks for :  Main.Prg"), std::string::npos);
}
