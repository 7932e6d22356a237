// The JSON document from a record built by hand: program text decoded from its code page,
// quotes, backslashes and control characters escaped, `end` null when the index gave none.
#include "export/json_format.h"

#include <gtest/gtest.h>

#include "map/run_map.h"
#include "support/test_support.h"

namespace {

RunMap SmallRecord() {
  RunMap map;
  map.files.push_back(MapFile{"MAIN.PRG", 1, 9, 5, {}, {}});
  map.definitions.push_back(MapDefinition{"Caf\x82", MapKind::function, 0, 3, 4, 0, 0, 0, {}});
  map.names.push_back(MapName{"A\"B\\C\x01", 0, 2});
  map.refs = {4, -7};
  map.totals = {{"Total Lines Processed", "9"}};
  return map;
}

}  // namespace

TEST(JsonFormat, ProgramTextDecodedAndEscaped) {
  CodePage page;
  ASSERT_TRUE(LoadCodePage("cp437", page));
  const std::string json = JsonDocument(SmallRecord(), "", page);
  EXPECT_NE(json.find(R"("name":"Café","kind":"function","file":"MAIN.PRG","line":3,)"
                      R"("begin":4,"end":null})"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"({"name":"A\"B\\C\u0001","refs":[{"listing_line":4,)"
                      R"("outside_blocks":false},{"listing_line":7,"outside_blocks":true}]})"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("totals":{"lines_processed":9})"), std::string::npos) << json;
  ASSERT_TRUE(LoadCodePage("cp1252", page));
  EXPECT_NE(JsonDocument(SmallRecord(), "", page).find("Caf\xe2\x80\x9a"), std::string::npos);
}

namespace {

// The language reading's record: a called file in a folder, a definition, a call and two
// references, each with its place.
RunMap RecordWithPlaces() {
  RunMap map = SmallRecord();
  map.places = true;
  map.files[0].path = "MAIN.PRG";
  map.files[0].reachedBy = {0};
  MapFile sub;
  sub.name = "Sub.Prg";
  sub.path = "lib/sub.prg";
  sub.reachedBy = {0};
  map.files.push_back(sub);
  map.definitions[0].file = 1;
  map.definitions[0].column = 6;
  map.definitions[0].length = 4;
  MapCall call;
  call.target = "CAF\x82";
  call.listingLine = 2;
  call.sourceLine = 2;
  call.column = 4;
  call.length = 4;
  map.calls.push_back(call);
  map.refPlaces = {MapPlace{0, 4, 1, 6}, MapPlace{1, 7, 12, 6}};
  return map;
}

}  // namespace

// Version 2 adds file, line, column and length to every reference, definition and call, and
// keeps every member of version 1 (listing lines included) for the readers of version 1.
TEST(JsonFormat, TheLanguageReadingGivesPlacesBesideTheListingLines) {
  CodePage page;
  ASSERT_TRUE(LoadCodePage("cp437", page));
  const std::string json = JsonDocument(RecordWithPlaces(), "", page);
  const std::string expected[] = {
      R"({"format":"quillon","version":2,"main":"MAIN.PRG")",
      R"({"name":"Sub.Prg","path":"lib/sub.prg","first_line":0,"last_line":0,"source_lines":0,)"
      R"("reached_by":["MAIN.PRG"]})",
      R"({"name":"Café","kind":"function","file":"Sub.Prg","line":3,"begin":4,"end":null,)"
      R"("path":"lib/sub.prg","column":6,"length":4})",
      R"("line":2,"listing_line":2,"path":"MAIN.PRG","column":4,"length":4})",
      R"({"listing_line":4,"outside_blocks":false,"path":"MAIN.PRG","line":4,"column":1,)"
      R"("length":6})",
      R"({"listing_line":7,"outside_blocks":true,"path":"lib/sub.prg","line":7,"column":12,)"
      R"("length":6})",
      R"("same_10":[],"dynamic_calls":0})",
  };
  for (const std::string& part : expected)
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  // The dos reading's record stays version 1, without any of the new members.
  const std::string old = JsonDocument(SmallRecord(), "", page);
  EXPECT_NE(old.find(R"("version":1)"), std::string::npos);
  for (const char* key : {"\"column\"", "\"reached_by\"", "\"same_10\"", "\"length\""})
    EXPECT_EQ(old.find(key), std::string::npos) << key;
}

// Each control byte (0 to 31) and DEL comes out as \u00XX, whichever part of the name holds it,
// so that no raw control byte is left for a JSON reader to refuse; the plain bytes around it
// stay as they are.
TEST(JsonFormat, EveryControlByteAndDelEscaped) {
  CodePage page;
  ASSERT_TRUE(LoadCodePage("cp437", page));
  struct Case {
    std::string name, escaped;
  } cases[] = {
      {"A\x1b"
       "B",
       R"(A\u001bB)"},  // ESC, as in a file named with it
      {"\x01", R"(\u0001)"},
      {"x\x0f", R"(x\u000f)"},
      {"\x10y", R"(\u0010y)"},
      {"\x1f", R"(\u001f)"},
      {"a\tb\nc\rd", R"(a\u0009b\u000ac\u000dd)"},
      {"DEL\x7f", R"(DEL\u007f)"},
      {"\" \\ ~ ", R"(\" \\ ~ )"},
      {std::string("nul\0end", 7), R"(nul\u0000end)"},
  };
  for (const Case& c : cases) {
    RunMap map;
    map.files.push_back(MapFile{c.name, 1, 9, 5, {}, {}});
    map.totals = {{"Total Lines Processed", "9"}};
    const std::string json = JsonDocument(map, "", page);
    EXPECT_NE(json.find("\"main\":\"" + c.escaped + "\""), std::string::npos) << json;
    for (char b : json) EXPECT_FALSE(uint8_t(b) < 0x20 && b != '\n') << c.escaped << ": " << json;
  }
}

// A path is the file system's bytes, not program text: valid UTF-8 passes through as it is,
// any other byte comes out as the character of its value, while the file's name is decoded
// from the code page.
TEST(JsonFormat, PathsKeepTheFileSystemsBytes) {
  CodePage page;
  ASSERT_TRUE(LoadCodePage("cp437", page));
  struct Case {
    std::string file, name, path;
  } cases[] = {
      {"caf\xc3\xa9.ch", "caf\xe2\x94\x9c\xe2\x8c\x90.ch", "caf\xc3\xa9.ch"},  // UTF-8 é
      {"caf\x82.ch", "caf\xc3\xa9.ch", R"(caf\u0082.ch)"},                     // cp437 é: no UTF-8
      {"\xe2\x82\xac.prg", "\xce\x93\xc3\xa9\xc2\xbc.prg", "\xe2\x82\xac.prg"},  // €
      {"\xf0\x9f\x98\x80", "\xe2\x89\xa1\xc6\x92\xc3\xbf\xc3\x87", "\xf0\x9f\x98\x80"},
      {"\xc0\xaf.prg", "\xe2\x94\x94\xc2\xbb.prg", R"(\u00c0\u00af.prg)"},    // overlong '/'
      {"\xed\xa0\x80", "\xcf\x86\xc3\xa1\xc3\x87", R"(\u00ed\u00a0\u0080)"},  // a surrogate
      {"\xe2\x82", "\xce\x93\xc3\xa9", R"(\u00e2\u0082)"},                    // cut short
      {"a\x1b.prg", R"(a\u001b.prg)", R"(a\u001b.prg)"},
  };
  for (const Case& c : cases) {
    RunMap map;
    map.files.push_back(MapFile{c.file, 1, 9, 5, {}, {}});
    map.totals = {{"Total Lines Processed", "9"}};
    const std::string json = JsonDocument(map, "", page);
    EXPECT_NE(json.find("{\"name\":\"" + c.name + "\",\"path\":\"" + c.path + "\","),
              std::string::npos)
        << json;
  }
}

// The references of a record that keeps each name's first only, the rest waiting in their file,
// come out as those of a record that holds them all.
TEST(JsonFormat, SpilledReferencesComeOutAsHeldOnes) {
  CodePage page;
  ASSERT_TRUE(LoadCodePage("cp437", page));
  RunMap held, spilled;
  held.on = spilled.on = true;
  spilled.allRefs = false;
  spilled.refSpill = std::make_shared<RefSpill>();
  for (RunMap* map : {&held, &spilled}) {
    map->files.push_back(MapFile{"MAIN.PRG", 1, 40000, 40000, {}, {}});
    map->totals = {{"Total Lines Processed", "40000"}};
    for (int name = 0; name < 3; ++name) {
      MapXrefName(*map, "N" + std::to_string(name));
      for (int line = 1; line <= 20000 * name; line += 1 + name)
        MapXrefRef(*map, line, line % 3 == 0);
    }
  }
  EXPECT_EQ(spilled.refs.size(), 2u);  // the first of the two names that have any
  const std::string json = JsonDocument(held, "", page);
  EXPECT_NE(json.find(R"({"name":"N2","refs":[{"listing_line":1,"outside_blocks":false},)"
                      R"({"listing_line":4,"outside_blocks":false})"),
            std::string::npos);
  EXPECT_EQ(JsonDocument(spilled, "", page), json);
  EXPECT_EQ(JsonDocument(spilled, "", page), json);  // read again from the first
}

// The output given the format holds the document and nothing else: the text the run writes to
// it (lines, drawn bars, pages, a line cut off at the end) is dropped, and a document of many
// blocks comes out whole, in order.
TEST(JsonFormat, TheOutputHoldsTheDocumentAloneWhateverTheRunWrote) {
  TempDir dir;
  CodePage page;
  ASSERT_TRUE(LoadCodePage("cp437", page));
  for (size_t refs : {size_t(2), size_t(300000)}) {
    RunMap map = SmallRecord();
    map.names[0].refCount = refs;
    map.refs.resize(refs);
    for (size_t i = 0; i < refs; ++i) map.refs[i] = MapRef(i % 3 ? i : -long(i));
    TextWriter w;
    CreateTextWriter(w, "RUN.JSON");
    UseJsonFormat(w, map, "", page);
    for (int line = 0; line < 5000; ++line) {
      TextWrite(w, "   12  |  x = y + 1");
      TextWriteDrawn(w, "\xb3\xb3");
      TextWriteBlanks(w, 40);
      TextWriteLine(w);
      if (line % 60 == 59) TextWritePageBreak(w);
    }
    TextWrite(w, std::string(3 * kFileBlockBytes, 'z'));  // longer than the buffer
    TextWrite(w, "a line cut off");
    CloseTextWriter(w);
    EXPECT_EQ(ReadFileBytes("RUN.JSON"), JsonDocument(map, "", page)) << refs << " references";
  }
}
