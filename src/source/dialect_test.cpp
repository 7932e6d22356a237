// The dialects' keyword tables beside the dBASE table, their lookup and their block rules.
#include "source/dialect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "source/keyword_table.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

const Dialect* const kDialects[] = {&FoxproDialect(), &ClipperDialect()};

bool InDbaseTable(std::string_view word) {
  for (int k = 1; k < kKeywordCount; ++k)
    if (KeywordAt(k) == word) return true;
  return false;
}

// The word as the run looks it up: a keyword when the search ends on it.
bool IsKeyword(RunState& rs, std::string_view word) {
  int k = FindKeyword(word);
  if (k == 0 && !rs.dialect->keywords.empty()) k = FindDialectKeyword(*rs.dialect, word);
  return k != 0 && KeywordAt(*rs.dialect, k) == word;
}

}  // namespace

TEST(DialectTable, AscendingAndApartFromTheDbaseTable) {
  for (const Dialect* d : kDialects) {
    ASSERT_FALSE(d->keywords.empty()) << d->name;
    EXPECT_LE(d->keywords.size(), size_t(kDialectKeywordRoom));
    for (size_t i = 0; i + 1 < d->keywords.size(); ++i)
      EXPECT_LT(CompareBytes(d->keywords[i], d->keywords[i + 1]), 0)
          << d->name << ": " << d->keywords[i + 1];
    for (std::string_view word : d->keywords) {
      EXPECT_FALSE(InDbaseTable(word)) << d->name << ": " << word;
      EXPECT_LE(word.size(), 32u) << word;  // a scanned word has at most 32 characters
      for (char c : word)
        EXPECT_TRUE(c == '.' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            << word;
    }
  }
  EXPECT_TRUE(DbaseDialect().keywords.empty());
  EXPECT_TRUE(DbaseDialect().rules.empty());
}

TEST(DialectTable, LookupFindsBothTablesAndLeavesTheDbaseTableAsItWas) {
  auto rs = NewRunState();
  // The dBASE table alone: the dialects' words are names.
  for (std::string_view word : {"LOCAL", "STATIC", "ENDFOR", "SEQUENCE", "ENDWITH"})
    EXPECT_FALSE(IsKeyword(*rs, word)) << word;
  rs->dialect = &ClipperDialect();
  for (std::string_view word : {"LOCAL", "STATIC", "ENDFOR", "SEQUENCE", "RECOVER", "IF", "ZAP"})
    EXPECT_TRUE(IsKeyword(*rs, word)) << word;
  EXPECT_FALSE(IsKeyword(*rs, "ENDWITH"));  // FoxPro's only
  EXPECT_FALSE(IsKeyword(*rs, "CUSTNO"));
  EXPECT_EQ(FindKeyword("IF"), kIf);  // dBASE words keep their positions
  EXPECT_EQ(FindDialectKeyword(ClipperDialect(), "IF"), 0);
  rs->dialect = &FoxproDialect();
  for (std::string_view word : {"ENDWITH", "ENDDEFINE", "LPARAMETERS", "THISFORM", "LOCAL"})
    EXPECT_TRUE(IsKeyword(*rs, word)) << word;
  EXPECT_FALSE(IsKeyword(*rs, "SEQUENCE"));  // Clipper's only
  // The first and the last of each table are found, and nothing before or after them.
  for (const Dialect* d : kDialects) {
    rs->dialect = d;
    EXPECT_TRUE(IsKeyword(*rs, d->keywords.front()));
    EXPECT_TRUE(IsKeyword(*rs, d->keywords.back()));
    EXPECT_EQ(KeywordAt(*d, kKeywordCount + 1 + int(d->keywords.size())), "");
  }
}

// Each word at its place, and the words one letter off it (shorter, longer, in small letters)
// only where they are in the table themselves.
TEST(DialectTable, EveryOwnKeywordIsFoundAtItsPlaceAndNoWordNearIt) {
  for (const Dialect* d : kDialects) {
    auto placeOf = [&](std::string_view word) {
      for (size_t i = 0; i < d->keywords.size(); ++i)
        if (d->keywords[i] == word) return int(i) + 1;
      return 0;
    };
    for (size_t i = 0; i < d->keywords.size(); ++i) {
      const std::string word(d->keywords[i]);
      EXPECT_EQ(FindOwnKeyword(*d, word), int(i) + 1) << d->name << ": " << word;
      std::string lower = word;
      for (char& c : lower) c = char(std::tolower(uint8_t(c)));
      for (const std::string& near :
           {word.substr(0, word.size() - 1), word + "S", word + "_", lower, "X" + word})
        EXPECT_EQ(FindOwnKeyword(*d, near), placeOf(near)) << d->name << ": " << near;
    }
    EXPECT_EQ(FindOwnKeyword(*d, ""), 0);
    EXPECT_EQ(FindOwnKeyword(*d, std::string(40, 'A')), 0);
  }
  EXPECT_EQ(FindOwnKeyword(FoxproDialect(), ".NULL."), 1);
  EXPECT_EQ(FindOwnKeyword(FoxproDialect(), "ACLASS"), 2);
  EXPECT_EQ(FindOwnKeyword(ClipperDialect(), "AADD"), 1);
  EXPECT_EQ(FindOwnKeyword(ClipperDialect(), "ACCEPT"), 2);
  EXPECT_EQ(FindOwnKeyword(ClipperDialect(), "ENDWITH"), 0);  // FoxPro's only
  EXPECT_EQ(FindOwnKeyword(DbaseDialect(), "LOCAL"), 0);
}

TEST(DialectTable, EveryRuleWordIsAKeywordOfItsDialect) {
  auto rs = NewRunState();
  for (const Dialect* d : kDialects) {
    rs->dialect = d;
    for (const BlockRule& rule : d->rules) {
      EXPECT_TRUE(IsKeyword(*rs, rule.word)) << d->name << ": " << rule.word;
      if (!rule.next.empty()) {
        EXPECT_TRUE(IsKeyword(*rs, rule.next)) << rule.next;
      }
    }
  }
}

TEST(DialectTable, NamesAndRuleOrder) {
  EXPECT_EQ(FindDialect("dbase"), &DbaseDialect());
  EXPECT_EQ(FindDialect("foxpro"), &FoxproDialect());
  EXPECT_EQ(FindDialect("clipper"), &ClipperDialect());
  EXPECT_EQ(FindDialect("Clipper"), nullptr);
  EXPECT_EQ(FindDialect("harbour"), nullptr);
  const Dialect& c = ClipperDialect();
  EXPECT_EQ(FindBlockRule(c, "END", "CASE")->role, BlockRole::closesCase);
  EXPECT_EQ(FindBlockRule(c, "END", "SEQUENCE")->next, "SEQUENCE");
  EXPECT_EQ(FindBlockRule(c, "END", "")->next, "");
  EXPECT_EQ(FindBlockRule(c, "END", "X")->next, "");
  EXPECT_EQ(FindBlockRule(c, "BEGIN", "TRANSACTION"), nullptr);
  EXPECT_EQ(FindBlockRule(FoxproDialect(), "DEFINE", "POPUP"), nullptr);
  EXPECT_EQ(FindBlockRule(FoxproDialect(), "DEFINE", "CLASS")->role, BlockRole::opens);
}
