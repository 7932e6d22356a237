// The JSON document from a record built by hand: program text decoded from its code page,
// quotes, backslashes and control characters escaped, `end` null when the index gave none.
#include "export/json_format.h"

#include <gtest/gtest.h>

#include "map/run_map.h"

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
