#include "site/search_index.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchIndex, ProgramBytesBecomeScriptStringsThatNoByteCanEnd) {
  struct Case {
    const char *bytes, *literal;
  } cases[] = {
      {"SHOWTOTL", "\"SHOWTOTL\""},
      {"a\"b\\c", "\"a\\u0022b\\u005cc\""},
      {"</script>", "\"\\u003c/script\\u003e\""},
      {"x\x1b\ty", "\"x\\u001b\\u0009y\""},
      {"caf\x82", "\"caf\xc3\xa9\""},  // code page 437's e acute
  };
  for (const Case& c : cases) EXPECT_EQ(site::ScriptString(c.bytes, Cp437Page()), c.literal);
}

}  // namespace
