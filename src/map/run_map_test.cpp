// The record of a run's facts: lines numbered into runs, and on whole runs the record against
// the dos report of the same run (names and references, index rows, listing lines), with
// called files, procedures, a spilling memory area.
#include "map/run_map.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/memory_arena.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/app_fixture.h"
#include "support/dos_report.h"
#include "support/test_support.h"

namespace {

struct RecordedRun {
  std::unique_ptr<RunState> rs = NewRunState();
  std::string output;
};

RecordedRun RunRecorded(std::vector<std::string> args, size_t arenaBytes = 64 * 1024) {
  RecordedRun run;
  args.insert(args.end(), {"--no-pages", "--printer=none", "-o", "OUT.TXT", "--force"});
  CommandLine cl = ParseCommandLine(args);
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  ArenaConfigure(run.rs->machine.memory, arenaBytes);
  run.rs->map.on = true;
  EXPECT_EQ(RunBatch(*run.rs, cl.settings), 0);
  run.output = ReadFileBytes(run.rs->names.outputName.str());
  EXPECT_GT(run.output.size(), 100u);
  return run;
}

// Every check of the record against the dos report of the same run.
void ExpectRecordMatchesReport(const RunMap& map, const DosReport& dos) {
  ASSERT_EQ(map.names.size(), dos.xref.size());
  for (size_t i = 0; i < map.names.size(); ++i) {
    const MapName& n = map.names[i];
    EXPECT_EQ(n.name, dos.xref[i].first);
    std::vector<MapRef> refs(MapRefsOf(map, n), MapRefsOf(map, n) + n.refCount);
    EXPECT_EQ(refs, dos.xref[i].second) << n.name;
  }
  std::vector<std::pair<long, long>> rows;
  for (const MapIndexRow& row : map.indexRows)
    if (row.list == MapIndexList::numericProcedures) rows.push_back({row.beginLine, row.endLine});
  EXPECT_EQ(rows, dos.numericIndex);
}

}  // namespace

TEST(RunMap, ListingLinesFormRunsOfFileAndSourceLine) {
  RunMap map;
  map.on = true;
  MapBeginFile(map, "MAIN.PRG");
  for (double n : {1, 2, 3}) {  // three source lines
    MapLineRead(map, false);
    map.sourceDue = true;
    MapListed(map, n);
  }
  MapListed(map, 4);  // an end line the listing adds
  MapBeginFile(map, "SUB.PRG");
  MapListed(map, 5);  // its beginning line
  MapLineRead(map, false);
  map.sourceDue = true;
  MapListed(map, 7);  // 6 is numbered but never listed
  MapEndFile(map);
  MapLineRead(map, true);
  map.sourceDue = true;
  MapListed(map, 8);
  ASSERT_EQ(map.lines.size(), 5u);
  struct Case {
    long listing, source;
    int file;
  } cases[] = {{1, 1, 0}, {3, 3, 0}, {4, 0, 0}, {5, 0, 1},
               {6, 0, 1}, {7, 1, 1}, {8, 0, 1}, {0, 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MapSourceLineOf(map, c.listing), c.source) << c.listing;
    EXPECT_EQ(MapFileOf(map, c.listing), c.file) << c.listing;
  }
  EXPECT_EQ(map.files[0].firstLine, 1);
  EXPECT_EQ(map.files[0].lastLine, 4);
  EXPECT_EQ(map.files[1].firstLine, 5);
  EXPECT_EQ(map.files[1].lastLine, 7);
}

TEST(RunMap, WholeRunRecordsFilesDefinitionsAndCalls) {
  TempDir dir;
  WriteCallingApplication();
  RecordedRun run = RunRecorded({"main"});
  const RunMap& map = run.rs->map;

  ASSERT_EQ(map.files.size(), 3u);
  EXPECT_EQ(map.files[0].name, "Main.Prg");
  EXPECT_EQ(map.files[1].name, "SUB.Prg");
  EXPECT_EQ(map.files[2].name, "UTILS.Prg");
  EXPECT_EQ(map.files[2].sourceLines, 9);

  ASSERT_EQ(map.definitions.size(), 2u);
  EXPECT_EQ(map.definitions[0].name, "Proc1");
  EXPECT_EQ(map.definitions[0].kind, MapKind::procedure);
  EXPECT_EQ(map.definitions[0].file, 2);
  EXPECT_EQ(map.definitions[0].sourceLine, 1);
  EXPECT_EQ(map.definitions[1].name, "Twice");
  EXPECT_EQ(map.definitions[1].kind, MapKind::function);
  EXPECT_EQ(map.definitions[1].sourceLine, 7);
  EXPECT_GT(map.definitions[1].beginLine, map.definitions[0].endLine - 1);

  struct Expected {
    std::string target;
    MapCallKind how;
    long sourceLine;
  } expected[] = {{"SUB", MapCallKind::doCall, 3},
                  {"UTILS", MapCallKind::setProcedure, 4},
                  {"PROC1", MapCallKind::doCall, 5},
                  {"TWICE", MapCallKind::parenthesis, 6}};
  ASSERT_EQ(map.calls.size(), std::size(expected));
  for (size_t i = 0; i < map.calls.size(); ++i) {
    EXPECT_EQ(map.calls[i].target, expected[i].target);
    EXPECT_EQ(map.calls[i].how, expected[i].how) << expected[i].target;
    EXPECT_EQ(map.calls[i].sourceLine, expected[i].sourceLine) << expected[i].target;
    EXPECT_EQ(map.calls[i].file, 0);
    EXPECT_EQ(map.calls[i].caller, -1);
    EXPECT_EQ(MapSourceLineOf(map, map.calls[i].listingLine), expected[i].sourceLine);
  }
  EXPECT_EQ(MapFindFile(map, "SUB"), 1);
  EXPECT_EQ(MapFindFile(map, "utils.prg"), 2);
  EXPECT_EQ(MapFindFile(map, "PROC1"), -1);
  EXPECT_EQ(MapFindDefinition(map, "PROC1"), 0);
  EXPECT_EQ(MapFindDefinition(map, "TWICE "), 1);

  DosReport dos = ReadDosReport(run.output);
  ExpectRecordMatchesReport(map, dos);
  // Each listing line with a source line shows that line of that file.
  const char* const sources[] = {"MAIN.PRG", "SUB.PRG", "UTILS.PRG"};
  int checked = 0;
  for (const auto& [number, text] : dos.listing) {
    long source = MapSourceLineOf(map, number);
    if (source == 0) continue;
    std::vector<std::string> file = Lines(ReadFileBytes(sources[MapFileOf(map, number)]));
    std::string want = file[size_t(source - 1)];
    want.erase(0, want.find_first_not_of(' '));
    std::string shown = text;
    shown.erase(0, shown.find_first_not_of(" |"));
    EXPECT_EQ(strcasecmp(shown.substr(0, want.size()).c_str(), want.c_str()), 0)
        << number << ": " << text;
    ++checked;
  }
  EXPECT_EQ(checked, 6 + 3 + 9);
  ASSERT_FALSE(map.totals.empty());
  EXPECT_EQ(map.totals.back().first, "Total Lines Processed");
}

TEST(RunMap, CallsInsideDefinitionsNameTheirCaller) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "DO first\r\nPROCEDURE first\r\nDO second\r\nDO WHILE .T.\r\nENDDO\r\n"
                 "PROCEDURE second\r\nDO first WITH a, b\r\n");
  RecordedRun run = RunRecorded({"main"});
  const RunMap& map = run.rs->map;
  ASSERT_EQ(map.calls.size(), 3u);
  EXPECT_EQ(map.calls[0].caller, -1);
  EXPECT_EQ(map.calls[1].target, "SECOND");
  EXPECT_EQ(map.definitions[size_t(map.calls[1].caller)].name, "First");
  EXPECT_EQ(map.calls[2].target, "FIRST");  // WITH ends what DO names
  EXPECT_EQ(map.definitions[size_t(map.calls[2].caller)].name, "Second");
}

// Who calls what, where a definition's own line names it with a parenthesis, where FoxPro's
// ENDPROC ends one before the file goes on, and with a recursive dBASE function.
TEST(RunMap, CallsAndTheirCallersAroundDefinitionLines) {
  struct Case {
    const char* dialect;
    const char* program;
    std::vector<std::pair<std::string, std::string>> calls;  // target, caller ("" the file)
  } cases[] = {
      {"clipper",
       "FUNCTION Twice( n )\r\nRETURN n * 2\r\nPROCEDURE Main()\r\nx := Twice( 1 )\r\n",
       {{"TWICE", ""}, {"TWICE", "Main"}}},  // the first routine is the start-up one
      {"foxpro",
       "DO start\r\nDEFINE CLASS c AS Custom\r\nPROCEDURE Init\r\nDO setup\r\nENDPROC\r\n"
       "ENDDEFINE\r\nDO finish\r\n",
       {{"START", ""}, {"SETUP", "Init"}, {"FINISH", ""}}},
      {"dbase",
       "x = fact(3)\r\nFUNCTION fact\r\nPARAMETERS n\r\nRETURN n * fact(n - 1)\r\n",
       {{"FACT", ""}, {"FACT", "Fact"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes("MAIN.PRG", c.program);
    // The hooks of the dos reading's passes (the language reading names FoxPro's method C.Init).
    RecordedRun run = RunRecorded({"--reading=dos", "--dialect=" + std::string(c.dialect), "main"});
    const RunMap& map = run.rs->map;
    std::vector<std::pair<std::string, std::string>> got;
    for (const MapCall& call : map.calls)
      got.push_back(
          {call.target, call.caller < 0 ? "" : map.definitions[size_t(call.caller)].name});
    EXPECT_EQ(got, c.calls) << c.dialect;
  }
}

// FoxPro's ENDPROC ends the procedure it is in whether or not the listing is written, also
// when the procedure before it was ended by its definition: what follows is the file's again,
// its calls and its names outside every block.
TEST(RunMap, EndprocEndsItsProcedureWithOrWithoutTheListing) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "DO one\r\nPROCEDURE one\r\nx = 1\r\nPROCEDURE two\r\nDO three\r\nENDPROC\r\n"
                 "DO two\r\nz = 3\r\n");
  // target, caller ("" the file), source line
  const std::vector<std::tuple<std::string, std::string, long>> expected = {
      {"ONE", "", 1}, {"THREE", "Two", 5}, {"TWO", "", 7}};
  for (std::string listing : {"--no-pages", "--no-listing"}) {
    RecordedRun run = RunRecorded({listing, "--dialect=foxpro", "main"});
    const RunMap& map = run.rs->map;
    std::vector<std::tuple<std::string, std::string, long>> got;
    for (const MapCall& call : map.calls)
      got.push_back({call.target, call.caller < 0 ? "" : map.definitions[size_t(call.caller)].name,
                     call.sourceLine});
    EXPECT_EQ(got, expected) << listing;
    ASSERT_FALSE(map.names.empty());
    const MapName& z = map.names.back();
    ASSERT_EQ(z.name, "Z");
    ASSERT_EQ(z.refCount, 1u);
    EXPECT_LT(MapRefsOf(map, z)[0], 0) << listing;  // made outside every block
  }
}

// The indexes off: the definitions are still in the record, as the indexes would give them.
TEST(RunMap, DefinitionsAreRecordedWithTheIndexesOff) {
  TempDir dir;
  WriteCallingApplication();
  std::vector<std::pair<std::string, long>> with, without;
  for (auto* definitions : {&with, &without}) {
    RecordedRun run =
        RunRecorded(definitions == &with ? std::vector<std::string>{"main"}
                                         : std::vector<std::string>{"--index=none", "main"});
    for (const MapDefinition& d : run.rs->map.definitions)
      definitions->push_back({d.name, d.beginLine});
    EXPECT_EQ(run.rs->map.calls.back().target, "TWICE");
  }
  ASSERT_EQ(without.size(), 2u);
  EXPECT_EQ(without[0].first, "Proc1");
  EXPECT_EQ(without[1].first, "Twice");
  EXPECT_EQ(without, with);
}

TEST(RunMap, ASpillingMemoryAreaRecordsTheReportAsWritten) {
  TempDir dir;
  std::string program;
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    program += "IF cnt" + std::to_string(i % 37) + " > " + n + "\r\n";
    program += "   total_" + std::to_string(i % 53) + " = price" + n + "\r\nENDIF\r\n";
    if (i % 40 == 0) program += "PROCEDURE Step" + n + "\r\nRETURN\r\n";
  }
  WriteFileBytes("BIG.PRG", program);
  RecordedRun run = RunRecorded({"big"}, 2048);
  EXPECT_GT(run.rs->xref.nextFree, 1);  // the variables spilled
  DosReport dos = ReadDosReport(run.output);
  EXPECT_GT(dos.xref.size(), 300u);
  ExpectRecordMatchesReport(run.rs->map, dos);
}

TEST(RunMap, NothingIsRecordedUnlessAsked) {
  TempDir dir;
  WriteCallingApplication();
  auto rs = NewRunState();
  CommandLine cl = ParseCommandLine({"main", "-o", "OUT.TXT"});
  ASSERT_EQ(RunBatch(*rs, cl.settings), 0);
  EXPECT_TRUE(rs->map.files.empty());
  EXPECT_TRUE(rs->map.lines.empty());
  EXPECT_TRUE(rs->map.names.empty());
  EXPECT_TRUE(rs->map.indexRows.empty());
}

// The look-ups answer alike from their indexes (a record the hooks filled) and by searching the
// whole record (one filled otherwise): names compared trimmed and in any letter case, the last
// definition of a name, the first file of a name with or without its extension, and the
// listing line of a source line in each run of its file.
TEST(RunMap, LookUpsAnswerAlikeIndexedAndSearchedWhole) {
  RunMap map;
  map.on = true;
  auto sourceLine = [&map](double listing) {
    MapLineRead(map, false);
    map.sourceDue = true;
    MapListed(map, listing);
  };
  MapBeginFile(map, "MAIN.PRG");
  sourceLine(1);  // MAIN 1
  MapDefinitionBegins(map, "Start", 'P', 2);
  sourceLine(2);                                // MAIN 2
  MapListed(map, 3);                            // a separator: no source line
  MapDefinitionBegins(map, " start ", 'F', 4);  // the same name again: the last one counts
  sourceLine(4);                                // MAIN 3
  sourceLine(6);                                // MAIN 4, after an unlisted number
  MapBeginFile(map, "UTILS.PRG");
  MapListed(map, 7);  // its beginning line; 8 is never listed
  sourceLine(9);      // UTILS 1
  MapDefinitionBegins(map, "Helper", 'P', 10);
  sourceLine(10);              // UTILS 2
  MapBeginFile(map, "utils");  // a later file answering to the same name
  MapListed(map, 11);
  sourceLine(13);
  struct Definition {
    const char* name;
    int found;
  } definitions[] = {{"START", 1}, {"start", 1}, {" Helper", 2}, {"HELP", -1}, {"", -1}};
  struct File {
    const char* name;
    int found;
  } files[] = {{"main", 0}, {"MAIN.PRG", 0}, {"Utils", 1}, {"UTILS.PRG", 1}, {"PRG", -1}};
  struct Line {
    int file;
    long source, listing;
  } lines[] = {// The run from 4 reaches up to 6 and so holds MAIN 4 at the unlisted 5.
               {0, 1, 1},  {0, 2, 2}, {0, 3, 4},  {0, 4, 5}, {0, 5, 0}, {1, 1, 9},
               {1, 2, 10}, {1, 3, 0}, {2, 1, 13}, {2, 2, 0}, {3, 1, 0}, {-1, 1, 0}};
  auto check = [&](const char* how) {
    SCOPED_TRACE(how);
    for (const Definition& d : definitions)
      EXPECT_EQ(MapFindDefinition(map, d.name), d.found) << d.name;
    for (const File& f : files) EXPECT_EQ(MapFindFile(map, f.name), f.found) << f.name;
    for (const Line& l : lines)
      EXPECT_EQ(MapListingLineOf(map, l.file, l.source), l.listing) << l.file << ":" << l.source;
  };
  check("indexed");
  map.definitionsNamed = map.filesNamed = map.runsIndexed = 0;
  check("searched whole");
}

// With the outputs reading no reference past a name's first (the call tree, checks, tags), a
// name keeps its first reference and its count: the record does not grow with references.
TEST(RunMap, WithoutAllReferencesEachNameKeepsItsFirstAndItsCount) {
  RunMap map;
  map.on = true;
  map.allRefs = false;
  MapXrefName(map, "ALPHA");
  MapXrefRef(map, 12, false);
  MapXrefRef(map, 30, true);
  MapXrefRef(map, 31, false);
  MapXrefName(map, "BETA");
  MapXrefRef(map, 7, true);
  MapXrefName(map, "GAMMA");
  ASSERT_EQ(map.names.size(), 3u);
  EXPECT_EQ(map.refs, (std::vector<MapRef>{12, -7}));
  EXPECT_EQ(map.names[0].refCount, 3u);
  EXPECT_EQ(MapRefsOf(map, map.names[0])[0], 12);
  EXPECT_EQ(map.names[1].refCount, 1u);
  EXPECT_EQ(MapRefsOf(map, map.names[1])[0], -7);
  EXPECT_EQ(map.names[2].refCount, 0u);
}

// References handed over as the variable table codes them (the line doubled, plus one when made
// outside every block) are recorded as the same references one at a time: in every reference,
// in the first of each name with its count, and in the spill.
TEST(RunMap, CodedReferencesAreRecordedAsOneAtATime) {
  const uint32_t codes[] = {2 * 12, 2 * 30 + 1, 2 * 31, 2 * 0 + 1, 2 * 99999 + 1};
  const MapRef refs[] = {12, -30, 31, 0, -99999};  // a line 0 carries no mark
  for (bool all : {true, false}) {
    SCOPED_TRACE(all ? "every reference" : "the first of each");
    RunMap coded, single;
    for (RunMap* map : {&coded, &single}) {
      map->on = true;
      map->allRefs = all;
      if (!all) map->refSpill = std::make_shared<RefSpill>();
      MapXrefName(*map, "ALPHA");
    }
    MapXrefCodedRefs(coded, codes, 2);
    MapXrefCodedRefs(coded, codes + 2, 3);
    for (MapRef r : refs) MapXrefRef(single, std::abs(r), r < 0);
    EXPECT_EQ(coded.refs, single.refs);
    EXPECT_EQ(coded.names[0].refCount, 5u);
    EXPECT_EQ(coded.refs.size(), all ? 5u : 1u);
    if (all) {
      EXPECT_EQ(coded.refs, std::vector<MapRef>(std::begin(refs), std::end(refs)));
    } else {
      coded.refSpill->Rewind();
      for (MapRef r : refs) EXPECT_EQ(coded.refSpill->Next(), r);
    }
  }
}

// Records one name "N" for each of `names` with its references (a negative one is outside
// every block), all kept in the record or spilled.
static void RecordNames(RunMap& map, const std::vector<std::vector<MapRef>>& names, bool spilled) {
  map.on = true;
  map.allRefs = !spilled;
  if (spilled) map.refSpill = std::make_shared<RefSpill>();
  for (const std::vector<MapRef>& refs : names) {
    MapXrefName(map, "N");
    for (MapRef r : refs) MapXrefRef(map, std::abs(r), r < 0);
  }
}

// A name's references read alike wherever the record keeps them: all in the record, or the
// first there and all in the spill; names without references read none.
TEST(RunMap, ANamesReferencesReadAlikeKeptOrSpilled) {
  const std::vector<std::vector<MapRef>> names = {{4, -7, 9}, {}, {-1}, {20, 21}};
  std::vector<std::vector<MapRef>> read[2];
  for (bool spilled : {false, true}) {
    RunMap map;
    RecordNames(map, names, spilled);
    EXPECT_EQ(MapRefCount(map), 6u);
    std::vector<MapRef> buffer;
    for (const MapName& n : map.names) {
      const std::span<const MapRef> refs = MapRefsRead(map, n, buffer);
      read[spilled].emplace_back(refs.begin(), refs.end());
    }
    EXPECT_EQ(read[spilled], names) << (spilled ? "spilled" : "kept");
  }
}

// A reader that takes the names in order, back to an earlier one, or past its block reads
// each name's references as they were recorded, a name larger than a block too.
TEST(RunMap, AReaderOfNamesReadsEachAsRecorded) {
  std::vector<std::vector<MapRef>> names;
  for (size_t n = 0; n < 40; ++n) {
    const size_t count = n == 7 ? 70000 : n % 5 == 0 ? 0 : 3000 + n;
    std::vector<MapRef> refs;
    for (size_t i = 0; i < count; ++i) refs.push_back(MapRef(i % 4 ? n + i : 0 - (n + i)));
    names.push_back(refs);
  }
  for (bool spilled : {false, true}) {
    RunMap map;
    RecordNames(map, names, spilled);
    MapRefReader reader(map);
    for (size_t n : {0, 1, 2, 3, 7, 8, 20, 39, 4, 38, 6, 7, 9}) {
      const std::span<const MapRef> refs = reader.Of(map.names[n]);
      EXPECT_TRUE(std::equal(refs.begin(), refs.end(), names[n].begin(), names[n].end()))
          << (spilled ? "spilled" : "kept") << ", name " << n;
    }
  }
}
