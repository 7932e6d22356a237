// The JSON document from a record built by hand: program text decoded from its code page,
// quotes, backslashes and control characters escaped, `end` null when the index gave none.
#include "export/json_format.h"

#include <gtest/gtest.h>

#include "map/run_map.h"

namespace {

RunMap SmallRecord() {
  RunMap map;
  map.files.push_back(MapFile{"MAIN.PRG", 1, 9, 5});
  map.definitions.push_back(MapDefinition{"Caf\x82", MapKind::function, 0, 3, 4, 0});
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
