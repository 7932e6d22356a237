// The constant table of dBASE III and IV keywords, its perfect hash and its binary search.
#pragma once

#include <string_view>

#include "platform/short_string.h"
#include "source/dialect.h"
#include "source/keyword_hash.h"

struct RunState;

// Positions that keyword actions and block flags refer to.
enum KeywordPosition : int {
  kBegin = 30,
  kCase = 47,
  kClose = 59,
  kDo = 111,
  kElse = 125,
  kEnd = 127,
  kEndcase = 128,
  kEnddo = 129,
  kEndif = 130,
  kEndprintjob = 131,
  kEndscan = 132,
  kEndtext = 133,
  kFunction = 171,
  kIf = 189,
  kMenu = 248,
  kNote = 276,
  kOtherwise = 289,
  kPopup = 307,
  kPrintjob = 311,
  kProcedure = 316,
  kScan = 369,
  kSet = 377,
  kText = 412,
  kTo = 416,
  kWhile = 443,
  kWith = 447,
};

// Entry k (1..477) of the keyword table; entry 477 is the sentinel, one byte 255.
std::string_view KeywordAt(int k);
// Entry k of the table with the dialect's keywords after entry 477.
std::string_view KeywordAt(const Dialect& dialect, int k);
// The position of a keyword, or 0 when the word is none: one probe of a perfect hash.
int FindKeyword(std::string_view word);
// The same for a word as the scanner collects it, read straight from its buffer.
int FindScannedKeyword(const Word& word);
// The perfect hash of the table's keywords (the sentinel left out).
extern const KeywordHash kKeywordHash;
// The same for a word of 1 to 16 bytes in capitals given as its bytes 1-8 and 9-16, zeros
// after its end: inline, for the scanner's common word.
inline int FindKeywordKey(uint64_t head, uint64_t tail, int length) {
  return kKeywordHash.FindKey(head, tail, uint32_t(length));
}
// The position after the dBASE table of one of the dialect's own keywords, or 0.
int FindDialectKeyword(const Dialect& dialect, std::string_view word);
// Where the binary search for `word` comes to rest; the word is a keyword exactly when
// KeywordAt of the result equals it.
int LookupKeyword(std::string_view word);
// Inside TEXT, where only ENDTEXT counts: kEndtext when the binary search for `word` comes
// to rest on ENDTEXT (ENDTEXT itself, ENDTEXTS and the like), else 0.
int LookupWordInText(std::string_view word);
