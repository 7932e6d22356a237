// The keyword table's order and fixed positions, and where the lookup comes to rest.
#include "source/keyword_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/run_state.h"
#include "support/test_support.h"

namespace {

int Lookup(std::string_view word) {
  return LookupKeyword(word);
}

bool Found(std::string_view word) {
  return KeywordAt(Lookup(word)) == word;
}

}  // namespace

TEST(KeywordTable, StrictlyAscendingWithSentinelLast) {
  for (int k = 1; k < kKeywordCount; ++k)
    EXPECT_LT(CompareBytes(KeywordAt(k), KeywordAt(k + 1)), 0) << "entry " << k;
  EXPECT_EQ(KeywordAt(kKeywordCount), "\xff");
  for (int k = 1; k < kKeywordCount; ++k) {
    EXPECT_GE(KeywordAt(k).size(), 1u);
    EXPECT_LE(KeywordAt(k).size(), 11u) << KeywordAt(k);
  }
  EXPECT_EQ(KeywordAt(0), "");
  EXPECT_EQ(KeywordAt(478), "");
}

TEST(KeywordTable, FixedPositions) {
  struct {
    int position;
    std::string_view word;
  } fixed[] = {
      {kBegin, "BEGIN"},         {kCase, "CASE"},
      {kClose, "CLOSE"},         {kDo, "DO"},
      {kElse, "ELSE"},           {kEnd, "END"},
      {kEndcase, "ENDCASE"},     {kEnddo, "ENDDO"},
      {kEndif, "ENDIF"},         {kEndprintjob, "ENDPRINTJOB"},
      {kEndscan, "ENDSCAN"},     {kEndtext, "ENDTEXT"},
      {kFunction, "FUNCTION"},   {kIf, "IF"},
      {kMenu, "MENU"},           {kNote, "NOTE"},
      {kOtherwise, "OTHERWISE"}, {kPopup, "POPUP"},
      {kPrintjob, "PRINTJOB"},   {kProcedure, "PROCEDURE"},
      {kScan, "SCAN"},           {kSet, "SET"},
      {kText, "TEXT"},           {kTo, "TO"},
      {kWhile, "WHILE"},         {kWith, "WITH"},
  };
  EXPECT_EQ(std::size(fixed), 26u);
  for (const auto& f : fixed) EXPECT_EQ(KeywordAt(f.position), f.word) << f.position;
}

// The first entry of every group of twelve, and the last entry, as the table lists them.
TEST(KeywordTable, GroupStarts) {
  struct {
    int position;
    std::string_view word;
  } starts[] = {
      {1, "!"},        {13, "ALTERNATE"}, {25, "AUTOSAVE"}, {37, "BOTTOM"},     {49, "CDOW"},
      {61, "CNT"},     {73, "COUNT"},     {85, "DBDEFINE"}, {97, "DELIMITED"},  {109, "DISTINCT"},
      {121, "EEMS"},   {133, "ENDTEXT"},  {145, "EXP"},     {157, "FIXED"},     {169, "FROM"},
      {181, "HAVING"}, {193, "INDEX"},    {205, "ISALPHA"}, {217, "LEFT"},      {229, "LOG10"},
      {241, "MAX"},    {253, "MLINE"},    {265, "NEXT"},    {277, "NOUPDATE"},  {289, "OTHERWISE"},
      {301, "PFS"},    {313, "PRIVATE"},  {325, "RAND"},    {337, "REINDEX"},   {349, "RETRY"},
      {361, "RTRIM"},  {373, "SEEK"},     {385, "SOUNDEX"}, {397, "STRUCTURE"}, {409, "TAN"},
      {421, "TRAP"},   {433, "USERS"},    {445, "WINDOW"},  {457, "_PAGENO"},   {469, "_PPITCH"},
      {476, "_WRAP"},
  };
  for (const auto& s : starts) EXPECT_EQ(KeywordAt(s.position), s.word) << s.position;
}

TEST(LookupKeyword, EveryEntryIsFoundAtItsPosition) {
  for (int k = 1; k < kKeywordCount; ++k) EXPECT_EQ(Lookup(KeywordAt(k)), k);
}

TEST(FindKeyword, FindsExactlyTheEntriesOfTheTable) {
  for (int k = 1; k < kKeywordCount; ++k) EXPECT_EQ(FindKeyword(KeywordAt(k)), k);
  for (std::string_view word :
       {"ENDTEXTS", "ENDU", "\xff", "if", "ENVIRONMENTS", "CUSTOMER", "A", "", "_WRAPS", "!DIR"})
    EXPECT_EQ(FindKeyword(word), 0) << word;
}

TEST(LookupKeyword, EdgeCases) {
  struct {
    std::string_view word;
    int position;  // where the search rests
    bool found;
  } cases[] = {
      {"!", 1, true},
      {".AND.", 2, true},
      {".NOT.", 3, true},
      {".OR.", 4, true},
      {"ENDTEXT", 133, true},
      {"ENDTEXTS", 133, false},  // both rest on ENDTEXT, which ends a TEXT
                                 // block
      {"ENDU", 133, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lookup(c.word), c.position) << c.word;
    EXPECT_EQ(Found(c.word), c.found) << c.word;
  }
}

TEST(LookupKeyword, WordsThatAreNeverFound) {
  // Twelve characters or more; beyond the last keyword; a name; the operators' neighbours.
  for (std::string_view word :
       {"ENVIRONMENTS", "DEVELOPMENTX", "~", "ZZZ", "CUSTOMER", "A", ".T.", "!DIR", "&NAME"}) {
    int k = Lookup(word);
    EXPECT_GE(k, 1) << word;
    EXPECT_LE(k, kKeywordCount) << word;
    EXPECT_FALSE(Found(word)) << word;
  }
  // The sentinel sorts after every word and is never equal to one.
  EXPECT_NE(Lookup("~~~~"), 0);
  EXPECT_FALSE(Found("~~~~"));
}

// The search as a plain byte comparison would run it, to check where the lookup rests.
int RestingPlace(std::string_view word) {
  int low = 1, high = kKeywordCount, place = 0;
  while (low <= high) {
    place = (low + high) / 2;
    int order = CompareBytes(KeywordAt(place), word);
    if (order <= 0) low = place + 1;
    if (order >= 0) high = place - 1;
  }
  return place;
}

TEST(LookupKeyword, RestsWhereAByteComparisonRests) {
  std::vector<std::string> words;
  for (int k = 1; k < kKeywordCount; ++k) {
    std::string keyword(KeywordAt(k));
    words.push_back(keyword + "A");
    words.push_back(keyword + std::string(1, '\0'));
    words.push_back(keyword.substr(0, keyword.size() - 1));
    words.push_back(keyword.substr(0, 8) + "\xfe");
  }
  for (const std::string& word : words) EXPECT_EQ(Lookup(word), RestingPlace(word)) << word;
}

TEST(LookupWordInText, EndtextExactlyWhereTheSearchRestsOnIt) {
  // Every keyword with a byte added, taken off or changed, and names near ENDTEXT: the answer
  // is ENDTEXT's position exactly where a plain byte search rests on ENDTEXT.
  std::vector<std::string> words = {"ENDTEXTS", "ENDU",     "ENDT", "ENDTEXU", "ENE", "ENVIRONMENT",
                                    "ENV",      "ENDSCANS", "EN",   "E",       "END", "ENDTEXT"};
  for (int k = 1; k < kKeywordCount; ++k) {
    std::string keyword(KeywordAt(k));
    words.push_back(keyword + "A");
    words.push_back(keyword.substr(0, keyword.size() - 1));
    words.push_back(keyword.substr(0, keyword.size() - 1) + "Z");
  }
  for (const std::string& word : words) {
    int expected = RestingPlace(word) == kEndtext ? kEndtext : 0;
    EXPECT_EQ(LookupWordInText(word), expected) << word;
  }
  EXPECT_EQ(LookupWordInText("ENDTEXTS"), kEndtext);
  EXPECT_EQ(LookupWordInText("CUSTOMER"), 0);
}
