// Tests of ReadProgram: small programs written for each construct, read through the real
// reader, their facts checked field by field.
#include <gtest/gtest.h>

#include <string>

#include "lang/program_facts.h"

namespace lang {
namespace {

TEST(ReadProgram, LineEnds) {
  struct Case {
    std::string_view text;
    size_t lines;
  } cases[] = {{"", 0},
               {"a", 1},
               {"a\n", 1},
               {"a\r\nb\rc\n", 3},
               {"a\n\nb", 3},
               {"a\r\rb", 3},
               {"a\n\x1A"
                "b\nc",
                1}};
  for (const Case& c : cases)
    EXPECT_EQ(ReadProgram(c.text, Lang::dbase).lines.size(), c.lines) << c.text;
}

}  // namespace
}  // namespace lang
