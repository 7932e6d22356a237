// The requests answered from the small application of tests/fixtures/lsp (MAIN.PRG calls
// Greet and Twice of PROCS.PRG and the program REPORT.PRG, which defines a second Twice), its
// files given as open buffers, as an editor sends them. Every expected place is counted by hand
// from the fixture: lines and columns from 0.
#include "lsp/features.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lsp/analysis.h"
#include "lsp/requests.h"

using namespace lsp;

namespace {

const char kFolder[] = "/app/";

std::string Fixture(const std::string& name) {
  // Read in binary so that line ends reach the analysis as they are on disk. A fixture that cannot
  // be opened gives an empty string, which then shows up as places not found.
  std::ifstream in(std::string(QUILLON_FIXTURES) + "/lsp/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Uri(const std::string& name) {
  return std::string("file://") + kFolder + name;
}

using Files = std::map<std::string, std::string>;

// An analysed application and the way to ask it. The constructor does all the work, so a test can
// send requests as soon as the object exists; without files it loads the three fixtures.
struct Workspace {
  std::shared_ptr<AppModel> model;
  lang::Lang lang = lang::Lang::dbase;
  explicit Workspace(Files files = {}, lang::Lang dialect = lang::Lang::dbase) : lang(dialect) {
    if (files.empty())
      for (const char* name : {"MAIN.PRG", "PROCS.PRG", "REPORT.PRG"}) files[name] = Fixture(name);
    auto encoding = std::make_shared<TextEncoding>();
    // Loaded before the loop below, which converts each text with it.
    encoding->Load("cp437");
    AnalysisInput input;
    input.encoding = encoding;
    input.lang = lang;
    for (auto& [name, text] : files) input.open[kFolder + name] = OpenTextOf(*encoding, text, 1);
    // Being static, one analyzer serves every Workspace of the run, and what it keeps from one
    // analysis is still there in the next.
    static Analyzer analyzer;
    model = analyzer.Analyze(input);
  }
  Json Ask(const std::string& method, const Json& params) const {
    // Goes through AnswerRequest by the protocol's method name, so the choice of the answering
    // function is tested along with the answer.
    return AnswerRequest(*model, lang, method, params);
  }
  Json At(const std::string& method, const std::string& file, int line, int character,
          Json more = Json::object()) const {
    // Takes more by value and adds the two fields to it, so a test passes only what its request
    // has beyond a position, such as the context or newName.
    more["textDocument"] = {{"uri", Uri(file)}};
    more["position"] = {{"line", line}, {"character", character}};
    return Ask(method, more);
  }
};

// "PROCS.PRG 0:10-15" for a location; a range alone without the file.
std::string Where(const Json& range) {
  const Json& s = range["start"];
  const Json& e = range["end"];
  std::string text =
      std::to_string(s["line"].get<int>()) + ":" + std::to_string(s["character"].get<int>());
  // A range over several lines names both: 0:0 to 6:0 is written "0:0-6:0", where one line gives
  // "0:10-15".
  if (e["line"] != s["line"])
    return text + "-" + std::to_string(e["line"].get<int>()) + ":" +
           std::to_string(e["character"].get<int>());
  return text + "-" + std::to_string(e["character"].get<int>());
}

std::string FileOf(const std::string& uri) {
  return uri.substr(uri.rfind('/') + 1);
}

std::vector<std::string> Places(const Json& locations) {
  std::vector<std::string> out;
  for (const Json& l : locations) out.push_back(FileOf(l["uri"]) + " " + Where(l["range"]));
  // Sorted, so a test states which places are found and not in what order. The order is that of
  // text, which also holds for the expected lists.
  std::sort(out.begin(), out.end());
  return out;
}

using Strings = std::vector<std::string>;

// The cursor stands inside the name in these cases, not always at its start. A program file is
// expected as the empty range 0:0-0, as no name in its text defines it.
TEST(LanguageServerFeatures, DefinitionOfEachKindOfCall) {
  Workspace w;
  struct Case {
    const char* file;
    int line, character;
    Strings expected;
  } cases[] = {
      {"MAIN.PRG", 4, 5, {"PROCS.PRG 0:10-15"}},                      // DO Greet
      {"MAIN.PRG", 5, 9, {"PROCS.PRG 7:9-14", "REPORT.PRG 4:9-14"}},  // Twice(: both definitions
      {"MAIN.PRG", 6, 3, {"REPORT.PRG 0:0-0"}},                       // DO Report: the program file
      {"MAIN.PRG", 1, 20, {"PROCS.PRG 0:0-0"}},                       // SET PROCEDURE TO Procs
      {"REPORT.PRG", 1, 8, {"PROCS.PRG 0:10-15"}},                    // do greet, in small letters
      {"MAIN.PRG", 7, 4, {}},                                         // DO Missing: nowhere
      {"MAIN.PRG", 0, 4, {}},                                         // a comment names nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(Places(w.At("textDocument/definition", c.file, c.line, c.character)), c.expected)
        << c.file << " " << c.line << ":" << c.character;
}

TEST(LanguageServerFeatures, AMethodFromTheSendThatCallsIt) {
  std::string clipper =
      "CLASS Account\r\n"
      "   METHOD Deposit(n)\r\n"
      "ENDCLASS\r\n"
      "\r\n"
      "METHOD Deposit(n) CLASS Account\r\n"
      "RETURN Self\r\n"
      "\r\n"
      "FUNCTION Main()\r\n"
      "   LOCAL o := Account():New()\r\n"
      "   o:Deposit(5)\r\n"
      "RETURN NIL\r\n";
  Workspace w(Files{{"MAIN.PRG", clipper}}, lang::Lang::clipper);
  Strings found = Places(w.At("textDocument/definition", "MAIN.PRG", 9, 6));
  // Only the body's presence is required; the declaration inside the class may be found as well.
  EXPECT_NE(std::find(found.begin(), found.end(), "MAIN.PRG 4:7-14"), found.end()) << found.size();
  Json without{{"context", {{"includeDeclaration", false}}}};
  Strings sends = Places(w.At("textDocument/references", "MAIN.PRG", 4, 8, without));
  EXPECT_NE(std::find(sends.begin(), sends.end(), "MAIN.PRG 9:5-12"), sends.end()) << sends.size();
}

// The same question is asked with and without the declaration, and the two answers differ only by
// PROCS.PRG 0:10-15, where Greet is defined.
TEST(LanguageServerFeatures, ReferencesAcrossFilesWithAndWithoutTheDeclaration) {
  Workspace w;
  Json with{{"context", {{"includeDeclaration", true}}}};
  Json without{{"context", {{"includeDeclaration", false}}}};
  EXPECT_EQ(Places(w.At("textDocument/references", "PROCS.PRG", 0, 12, with)),
            (Strings{"MAIN.PRG 4:3-8", "PROCS.PRG 0:10-15", "REPORT.PRG 1:3-8"}));
  EXPECT_EQ(Places(w.At("textDocument/references", "PROCS.PRG", 0, 12, without)),
            (Strings{"MAIN.PRG 4:3-8", "REPORT.PRG 1:3-8"}));
  // A variable: every use, the PRIVATE line among them.
  EXPECT_EQ(Places(w.At("textDocument/references", "MAIN.PRG", 5, 16, without)),
            (Strings{"MAIN.PRG 2:8-13", "MAIN.PRG 3:0-5", "MAIN.PRG 5:0-5", "MAIN.PRG 5:14-19"}));
  // A program file: the calls that name it.
  EXPECT_EQ(Places(w.At("textDocument/references", "MAIN.PRG", 1, 18, without)),
            (Strings{"MAIN.PRG 1:17-22"}));
}

TEST(LanguageServerFeatures, HoverShowsTheDefinitionLineItsCallersAndReferenceCounts) {
  Workspace w;
  std::string text = w.At("textDocument/hover", "MAIN.PRG", 4, 4)["contents"]["value"];
  EXPECT_NE(text.find("PROCEDURE Greet"), std::string::npos) << text;
  EXPECT_NE(text.find("PROCS.PRG:1"), std::string::npos) << text;
  EXPECT_NE(text.find("Called by: MAIN.PRG REPORT.PRG"), std::string::npos) << text;
  EXPECT_NE(text.find("References: MAIN.PRG 1, REPORT.PRG 1"), std::string::npos) << text;
  EXPECT_TRUE(w.At("textDocument/hover", "MAIN.PRG", 9, 2).is_null());  // RETURN
}

// MAIN.PRG is the main (nothing calls it); A.PRG and B.PRG call each other and nothing else
// calls them: no main reaches them, and each is a hint of its own.
TEST(LanguageServerFeatures, WhichMainsReachAFile) {
  Workspace fixture;
  std::string text = fixture.At("textDocument/hover", "PROCS.PRG", 0, 12)["contents"]["value"];
  EXPECT_NE(text.find("PROCS.PRG is reached from MAIN.PRG"), std::string::npos) << text;

  Workspace w(Files{{"MAIN.PRG", "x = 1\r\n"}, {"A.PRG", "DO B\r\n"}, {"B.PRG", "DO A\r\n"}});
  // The cursor is on B in "DO B", so the hover speaks of two files: the one named and the one
  // asked from. That is why both sentences are expected in one text.
  text = w.At("textDocument/hover", "A.PRG", 0, 3)["contents"]["value"];
  EXPECT_NE(text.find("No main reaches B.PRG"), std::string::npos) << text;
  EXPECT_NE(text.find("No main reaches A.PRG"), std::string::npos) << text;
  // Here the name is a variable, so only the asking file's sentence appears, and a main counts as
  // reached from itself.
  text = w.At("textDocument/hover", "MAIN.PRG", 0, 0)["contents"]["value"];
  EXPECT_NE(text.find("MAIN.PRG is reached from MAIN.PRG"), std::string::npos) << text;
  Strings got;
  for (auto& [uri, params] : Diagnostics(*w.model, FeatureSettings{}))
    for (const Json& d : params["diagnostics"])
      got.push_back(FileOf(uri) + " " + Where(d["range"]) + " " + d["code"].get<std::string>() +
                    " " + std::to_string(d["severity"].get<int>()));
  std::sort(got.begin(), got.end());
  // The finding concerns the whole file, so its place is the empty range at the start. MAIN.PRG
  // has none.
  EXPECT_EQ(got, (Strings{"A.PRG 0:0-0 unreached 4", "B.PRG 0:0-0 unreached 4"}));
}

TEST(LanguageServerFeatures, SymbolsWithTheirWholeLines) {
  Workspace w;
  Json symbols =
      w.Ask("textDocument/documentSymbol", {{"textDocument", {{"uri", Uri("PROCS.PRG")}}}});
  Strings got;
  for (const Json& s : symbols)
    got.push_back(s["name"].get<std::string>() + " " + Where(s["range"]) + " " +
                  Where(s["selectionRange"]));
  EXPECT_EQ(got, (Strings{"Greet 0:0-6:0 0:10-15", "Twice 7:0-10:0 7:9-14",
                          "Unused 11:0-13:0 11:10-16"}));
  // Small letters in the query must find names written otherwise, and in every file: one Twice in
  // PROCS.PRG and one in REPORT.PRG.
  Json found = w.Ask("workspace/symbol", {{"query", "twi"}});
  // A workspace symbol keeps its uri and range inside location, so these are lifted into an array
  // of the form that Places reads.
  EXPECT_EQ(Places(Json::array({found[0]["location"], found[1]["location"]})),
            (Strings{"PROCS.PRG 7:9-14", "REPORT.PRG 4:9-14"}));
  EXPECT_EQ(found.size(), 2u);
}

TEST(LanguageServerFeatures, CallHierarchyBothWays) {
  Workspace w;
  Json items = w.At("textDocument/prepareCallHierarchy", "PROCS.PRG", 0, 11);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["name"], "Greet");
  // The item is handed back whole, as an editor does, so its data goes through NodeOfItem as well.
  Json incoming = w.Ask("callHierarchy/incomingCalls", {{"item", items[0]}});
  Strings from;
  for (const Json& call : incoming)
    from.push_back(call["from"]["name"].get<std::string>() + " " + Where(call["fromRanges"][0]));
  std::sort(from.begin(), from.end());
  EXPECT_EQ(from, (Strings{"MAIN.PRG 4:3-8", "REPORT.PRG 1:3-8"}));

  // The program REPORT.PRG (its file level, named by DO Report) calls Greet.
  Json report = w.At("textDocument/prepareCallHierarchy", "MAIN.PRG", 6, 4)[0];
  EXPECT_EQ(report["name"], "REPORT.PRG");
  Json outgoing = w.Ask("callHierarchy/outgoingCalls", {{"item", report}});
  ASSERT_EQ(outgoing.size(), 1u);
  EXPECT_EQ(outgoing[0]["to"]["name"], "Greet");
  // The range is the call's place in REPORT.PRG, the caller, though the item shown is Greet of
  // PROCS.PRG.
  EXPECT_EQ(Where(outgoing[0]["fromRanges"][0]), "1:3-8");
}

TEST(LanguageServerFeatures, DiagnosticsOfEachCheck) {
  Workspace w;
  FeatureSettings settings;
  // Switched on so that this one fixture shows the used-once check too.
  settings.usedOnce = true;
  Strings got;
  for (auto& [uri, params] : Diagnostics(*w.model, settings))
    for (const Json& d : params["diagnostics"]) {
      std::string line = FileOf(uri) + " " + Where(d["range"]) + " " +
                         d["code"].get<std::string>() + " " +
                         std::to_string(d["severity"].get<int>());
      if (d.contains("tags")) line += " unnecessary";
      if (d.contains("relatedInformation"))
        line += " related " + std::to_string(d["relatedInformation"].size());
      got.push_back(line);
    }
  // Sorted as text, so PROCS.PRG 11 comes before PROCS.PRG 7.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Strings{
                     "MAIN.PRG 7:3-10 missing 2",
                     "MAIN.PRG 8:2-6 used-once 4",  // TOTL; WHO, N and K are used more
                     "PROCS.PRG 11:10-16 never-called 4 unnecessary",
                     "PROCS.PRG 7:9-14 twice 2 related 2",
                     "REPORT.PRG 4:9-14 twice 2 related 2",
                 }));
  // Used once is off unless the client asks.
  size_t quiet = 0;
  for (auto& [uri, params] : Diagnostics(*w.model, FeatureSettings{}))
    quiet += params["diagnostics"].size();
  // Just one of the five findings is used-once, so four must remain with the default settings.
  EXPECT_EQ(quiet, got.size() - 1);
}

TEST(LanguageServerFeatures, NamesAlikeInTheirFirstTenCharacters) {
  // Variables of ten characters or more; CUSTOMERS (nine) stands apart.
  Workspace w(Files{{"MAIN.PRG",
                     "customerli = 1\r\ncustomerlist = 2\r\ncustomers = 3\r\n"
                     "? customerli + customerlist + customers\r\n"}});
  Strings got;
  for (auto& [uri, params] : Diagnostics(*w.model, FeatureSettings{}))
    for (const Json& d : params["diagnostics"])
      got.push_back(Where(d["range"]) + " " + d["code"].get<std::string>() + " related " +
                    std::to_string(d["relatedInformation"].size()));
  std::sort(got.begin(), got.end());
  // customerli is exactly the first ten characters of customerlist, so each is reported at its
  // first place and points to the other. The ranges keep the full lengths, 10 and 12.
  EXPECT_EQ(got, (Strings{"0:0-10 same-10 related 1", "1:0-12 same-10 related 1"}));
}

TEST(LanguageServerFeatures, FoldingRangesOfTheBlocks) {
  Workspace w;
  Json ranges = w.Ask("textDocument/foldingRange", {{"textDocument", {{"uri", Uri("PROCS.PRG")}}}});
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0]["startLine"], 2);
  EXPECT_EQ(ranges[0]["endLine"], 4);
}

TEST(LanguageServerFeatures, RenameAcrossFilesAndRefusedWhereAMacroReaches) {
  Workspace w;
  // Asked from a call, not from the definition, and still every file that names Greet gets its
  // edit, the definition in PROCS.PRG included.
  Json edit = w.At("textDocument/rename", "MAIN.PRG", 4, 4, {{"newName", "Welcome"}});
  Strings got;
  for (auto& [uri, edits] : edit["changes"].items())
    for (const Json& e : edits)
      got.push_back(FileOf(uri) + " " + Where(e["range"]) + " " + e["newText"].get<std::string>());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Strings{"MAIN.PRG 4:3-8 Welcome", "PROCS.PRG 0:10-15 Welcome",
                          "REPORT.PRG 1:3-8 Welcome"}));
  EXPECT_THROW(w.At("textDocument/rename", "MAIN.PRG", 4, 4, {{"newName", "two words"}}),
               RequestRefused);

  Workspace macro(Files{{"MAIN.PRG", "name = \"total\"\r\ntotal = 1\r\n? &name\r\n"}});
  // Caught by hand, as the message is to be looked at and not just the type. ADD_FAILURE records
  // the failure without throwing, so it cannot end up in the catch below.
  try {
    macro.At("textDocument/rename", "MAIN.PRG", 1, 1, {{"newName", "sum"}});
    ADD_FAILURE() << "renamed a variable a macro may reach";
  } catch (const RequestRefused& refused) {
    EXPECT_NE(refused.message.find("macro"), std::string::npos) << refused.message;
  }
}

TEST(LanguageServerFeatures, FormattingCapitalisesKeywordsOnly) {
  Workspace w;
  Json edits =
      w.Ask("textDocument/formatting", {{"textDocument", {{"uri", Uri("REPORT.PRG")}}},
                                        {"options", {{"tabSize", 3}, {"insertSpaces", true}}}});
  Strings got;
  for (const Json& e : edits)
    got.push_back(Where(e["range"]) + " " + e["newText"].get<std::string>());
  // The comment's "do this with" and the literal stay; greet, twice and k are names.
  EXPECT_EQ(got, (Strings{"1:0-2 DO", "1:9-13 WITH", "2:0-6 RETURN", "4:0-8 FUNCTION",
                          "5:0-10 PARAMETERS", "6:0-6 RETURN"}));
}

TEST(LanguageServerFeatures, ColumnsOfABufferInUtf16CodeUnits) {
  // 😀 is one byte of the code page ('?') and two UTF-16 code units; é is one and one.
  Workspace w(Files{{"MAIN.PRG", "x = \"\xf0\x9f\x98\x80\xc3\xa9\" + total\r\ntotal = 1\r\n"}});
  Json without{{"context", {{"includeDeclaration", false}}}};
  // In client columns the quote is at 4, the emoji at 5 and 6, é at 7, the closing quote at 8 and
  // total at 12. In the code page total starts at byte 11, so the answer shows the one unit added
  // by the emoji.
  EXPECT_EQ(Places(w.At("textDocument/references", "MAIN.PRG", 1, 0, without)),
            (Strings{"MAIN.PRG 0:12-17", "MAIN.PRG 1:0-5"}));
  // The way back: character 13 becomes byte 12, still inside total, and the same two places are
  // found.
  EXPECT_EQ(Places(w.At("textDocument/references", "MAIN.PRG", 0, 13, without)).size(), 2u);
}

}  // namespace
