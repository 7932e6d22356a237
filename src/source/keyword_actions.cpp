// Keyword actions and block tracking: decides keyword or name for every word, keeps the
// statement, DO CASE, TEXT and procedure state, and opens and closes block levels.
#include "source/keyword_actions.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "index/proc_tables.h"
#include "listing/listing_line.h"
#include "listing/trim.h"
#include "source/byte_class.h"
#include "source/called_files.h"
#include "source/keyword_table.h"
#include "source/line_class.h"
#include "source/line_reader.h"
#include "state/run_state.h"
#include "xref/variable_table.h"

namespace {

#if defined(__SSE2__)

// Sixteen set bytes, then sixteen clear ones: sixteen bytes loaded from kLanesBelow + 16 - n
// have their first n bytes set.
alignas(32) constexpr uint8_t kLanesBelow[32] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                 255, 255, 255, 255, 255, 255, 255, 255};

__m128i LanesBelow(int n) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanesBelow + 16 - n));
}

// The bytes that are a to z; with the case bit set first, the letters of either case.
__m128i LowerLetters(__m128i bytes) {
  const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(char(0x80 - 'a')));
  return _mm_cmpgt_epi8(_mm_set1_epi8(char(-0x80 + 26)), shifted);
}

// Capitalises those of the sixteen bytes from p that are in range, a to z and after a byte that
// is no letter; the other bytes are written back as they were.
void CapitalizeWindow(char* p, __m128i inRange) {
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
  const __m128i letterBefore = LowerLetters(_mm_or_si128(before, caseBit));
  const __m128i change =
      _mm_andnot_si128(letterBefore, _mm_and_si128(LowerLetters(bytes), inRange));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm_sub_epi8(bytes, _mm_and_si128(change, caseBit)));
}

#endif

// CapitalizeName, for a name of `length` bytes.
void CapitalizeNameIn(SourceState& src, int length) {
  Line& out = src.pendingLine;
  const int used = out.length();
  if (used == 0) return;
  char* text = out.chars;
  text[0] = char(kBytes.upper[uint8_t(text[0])]);
  // The name and the character after it, where the listing text holds them.
  const int last = src.curCol - 1 + src.emphasisShift;
  const int from = std::max(2, last - length);
  const int to = std::min(used, last);
#if defined(__SSE2__)
  if (to - from < 16 && from + 15 <= int(sizeof out.chars)) {
    if (to >= from) CapitalizeWindow(text + from - 1, LanesBelow(to - from + 1));
    return;
  }
#endif
  CapitalizeInitials(text, int(sizeof out.chars), from - 1, to);
}

bool IsAsciiLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The characters of a picture function after FUNCTION on an "@" or "?" line.
bool IsPictureFunction(uint8_t c) {
  static constexpr std::string_view kPictureFunctions = "!#$(*,.0123456789ABCDEIJLMNRSTXYZ^";
  return c != 0 && kPictureFunctions.find(char(c)) != std::string_view::npos;
}

// True when "TRANSACTION", in any letter case, occurs in lineText from position `from` on.
bool TransactionFollows(const RunState& rs, int from) {
  static constexpr std::string_view kWord = "TRANSACTION";
  const Line& text = rs.source.lineText;
  int last = text.length() - int(kWord.size()) + 1;
  for (int p = from < 1 ? 1 : from; p <= last; ++p) {
    size_t i = 0;
    while (i < kWord.size() && UpcaseAscii(text.at(p + int(i))) == uint8_t(kWord[i])) ++i;
    if (i == kWord.size()) return true;
  }
  return false;
}

bool IndexesWanted(const RunState& rs) {
  return rs.options.indexNumeric || rs.options.indexAlpha || rs.options.indexBoth;
}

void RecordBarColumn(RunState& rs) {
  if (rs.options.formattingOn)
    BarOffset(rs.block.barOffset, rs.block.previousDepth + 1) = rs.block.keywordCol;
}

// A name: a variable reference, after DO or SET PROCEDURE TO also a called file.
void ActOnName(RunState& rs, const Word& word) {
  // The table takes the name with the cross reference on, and the indexes size their name
  // column by the longest name also without it; with neither, nothing reads either.
  // The language reading puts its own variables there once the files are listed.
  if ((rs.options.crossReferenceOn || IndexesWanted(rs)) && !rs.options.languageReading)
    InsertVariable(rs, word.view());
  const StatementState& st = rs.statement;
  if (rs.map.on)
    MapNameScanned(rs.map, word.view(), st.afterDo, st.procedureFileNext, rs.source.curChar == '(',
                   rs.counters.lineNumber);
  if ((st.afterDo || st.procedureFileNext) && rs.options.expandFiles) {
    RecordCalledFile(rs, word);
  } else if (rs.dialect->parenCalls && rs.source.curChar == '(' && rs.options.expandFiles) {
    RecordCalledFile(rs, word, false);  // Clipper: a function, which may be a program's name
  }
  if (rs.options.formattingOn && rs.options.listingOn) CapitalizeNameIn(rs.source, word.length());
}

// A PROCEDURE or FUNCTION definition.
void StartDefinition(RunState& rs) {
  StatementState& st = rs.statement;
  st.setProcedureSeen = false;
  rs.counters.openProcedures += 1;
  st.setOrCloseSeen = false;
  st.procedureFileNext = false;
  NoteProcedureName(rs);
}

void SkipPictureFunction(RunState& rs) {
  SourceState& src = rs.source;
  while (src.curCol - 1 >= 1 && src.curCol - 1 <= src.lineText.length() &&
         IsPictureFunction(UpcaseAscii(src.lineText.at(src.curCol - 1))))
    src.curCol += 1;
}

void ActOnOtherKeyword(RunState& rs) {
  rs.block.caseArmLine = false;
  rs.statement.blockFlags[kWhile] = 0;
  rs.statement.blockFlags[kFunction] = 0;
}

// CASE: after DO it starts a DO CASE statement, whose first CASE then opens the arms' level;
// a CASE while an arm is open closes that arm (block.caseArmLine).
void ActOnCase(RunState& rs) {
  StatementState& st = rs.statement;
  if (st.afterDo) {
    st.caseArms = CaseArms::none;
    st.caseNesting += 1;
    st.caseBaseDepths.push_back(rs.block.blockDepth);
  }
  rs.block.caseArmLine = st.caseArms == CaseArms::armOpen;
  st.caseArms = st.caseArms == CaseArms::none ? CaseArms::firstToCome : CaseArms::armOpen;
}

void ActOnEndcase(RunState& rs) {
  StatementState& st = rs.statement;
  st.endcaseSeen = true;
  rs.block.caseArmLine = false;
  st.caseNesting -= 1;
  if (st.caseNesting < 1) st.caseArms = CaseArms::none;
  if (!st.caseBaseDepths.empty()) st.caseBaseDepths.pop_back();
}

// FUNCTION: a picture function on a say line, nothing after SET, else a definition.
void ActOnFunction(RunState& rs) {
  StatementState& st = rs.statement;
  if (st.sayLine) {
    SkipPictureFunction(rs);
  } else if (st.setOrCloseSeen) {
    ActOnOtherKeyword(rs);  // SET FUNCTION defines nothing
  } else {
    st.blockFlags[kFunction] = kBlockOpen;
    StartDefinition(rs);
  }
}

// DEFINE MENU and DEFINE POPUP open a level that the first line after the DEFINE lines closes.
void OpenDefinedLevel(RunState& rs, bool& levelOpen) {
  if (!rs.statement.defineLine) return;
  levelOpen = true;
  rs.block.blockDepth += 1;
}

// PROCEDURE: after SET or CLOSE it names the procedure file to come, else a definition.
void ActOnProcedure(RunState& rs) {
  if (rs.statement.setOrCloseSeen)
    rs.statement.setProcedureSeen = true;
  else
    StartDefinition(rs);
}

// The statement and block state that keyword k changes. Returns false when the keyword's
// handling ends here (TEXT).
bool ActOnKeyword(RunState& rs, int k) {
  StatementState& st = rs.statement;
  switch (k) {
    case kCase:
      ActOnCase(rs);
      break;
    case kClose:
    case kSet:
      st.setOrCloseSeen = true;
      break;
    case kDo:
      st.afterDo = true;
      break;
    case kElse:
      rs.block.caseArmLine = true;
      break;
    case kEndcase:
      ActOnEndcase(rs);
      break;
    case kFunction:
      ActOnFunction(rs);
      break;
    case kMenu:
      OpenDefinedLevel(rs, st.menuLevelOpen);
      break;
    case kNote:
      SkipRestOfLine(rs);
      break;
    case kPopup:
      OpenDefinedLevel(rs, st.popupLevelOpen);
      break;
    case kProcedure:
      ActOnProcedure(rs);
      break;
    case kText:
      st.inTextBlock = true;
      rs.block.blockDepth += 1;
      return false;
    case kTo:
      st.procedureFileNext = st.setOrCloseSeen && st.setProcedureSeen;
      break;
    case kWhile:
      if (st.afterDo) st.blockFlags[kWhile] = kBlockOpen;
      st.afterDo = false;
      break;
    case kWith:
      st.afterDo = false;
      break;
    default:
      ActOnOtherKeyword(rs);
      break;
  }
  return true;
}

// A PROCEDURE or FUNCTION definition while another is open: its separator comes first.
void NoteProcedureEnd(RunState& rs, int k) {
  const StatementState& st = rs.statement;
  bool definition = (k == kProcedure && !st.setOrCloseSeen) ||
                    (k == kFunction && !st.sayLine && !st.setOrCloseSeen);
  if (!definition || rs.counters.openProcedures <= 0) return;
  rs.block.procedureEndPending = true;
  RecordBarColumn(rs);
  rs.block.dropOneBar = true;
}

// Opens and closes levels by the keyword's block flags.
void TrackBlocks(RunState& rs, int k) {
  StatementState& st = rs.statement;
  BlockState& bl = rs.block;
  uint8_t flags = st.blockFlags[size_t(k)];
  if ((flags & kBlockOpen) && !st.setOrCloseSeen && !st.sayLine) {
    bl.blockDepth += 1;
    RecordBarColumn(rs);
  }
  bool closes =
      (flags & kBlockClose) || st.endcaseSeen || bl.caseArmLine || k == kEnddo || k == kOtherwise;
  if (!closes) return;
  bl.blockDepth -= 1;
  if (st.endcaseSeen) {
    bl.blockDepth -= 1;
    st.endcaseSeen = false;
  }
  if (bl.caseArmLine || k == kElse || k == kOtherwise) {
    RecordBarColumn(rs);
    bl.dropOneBar = true;
  }
}

// The word that follows on the line from the scanner's position, upper-cased.
Word NextWordOnLine(const RunState& rs) {
  const Line& text = rs.source.lineText;
  int p = rs.source.curCol - 1;
  while (p >= 1 && p <= text.length() && text.at(p) == ' ') ++p;
  Word next;
  while (p >= 1 && p <= text.length() && next.length() < 32) {
    uint8_t c = UpcaseAscii(text.at(p++));
    if (!(IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_')) break;
    next += char(c);
  }
  return next;
}

// A keyword that is shown as one and changes nothing else.
void ShowKeyword(RunState& rs, const Word& word) {
  ActOnOtherKeyword(rs);
  rs.block.keywordCol = rs.source.wordStart - rs.source.emphasisShift;
  if (rs.options.listingOn) EmphasizeKeyword(rs, word);
}

void ApplyBlockRole(RunState& rs, BlockRole role) {
  StatementState& st = rs.statement;
  BlockState& bl = rs.block;
  switch (role) {
    case BlockRole::opensCase:
      st.caseArms = CaseArms::firstToCome;  // as after DO CASE
      st.caseNesting += 1;
      st.caseBaseDepths.push_back(bl.blockDepth);
      [[fallthrough]];
    case BlockRole::opens:
      bl.blockDepth += 1;
      RecordBarColumn(rs);
      break;
    case BlockRole::middle:
      RecordBarColumn(rs);
      bl.dropOneBar = true;
      break;
    case BlockRole::closesInnermost:
      if (st.caseBaseDepths.empty() || bl.blockDepth != st.caseBaseDepths.back() + 2) {
        bl.blockDepth -= 1;
        break;
      }
      [[fallthrough]];
    case BlockRole::closesCase:
      if (!st.caseBaseDepths.empty()) st.caseBaseDepths.pop_back();
      st.caseNesting -= 1;
      if (st.caseNesting < 1) st.caseArms = CaseArms::none;
      bl.blockDepth -= 2;
      break;
    case BlockRole::closes:
      bl.blockDepth -= 1;
      break;
    case BlockRole::endsProcedure:
      bl.procedureEndsAfterLine = rs.counters.openProcedures > 0;
      break;
  }
}

// The first word of a statement, or the second word of a two-word block word, in a dialect
// with block rules of its own; `keyword` tells whether the word is keyword k. Returns false
// when the word is left to the dBASE rules.
bool ActOnDialectWord(RunState& rs, const Word& word, bool keyword) {
  StatementState& st = rs.statement;
  bool quiet = st.quietWord;
  st.dialectWatch = false;
  st.quietWord = false;
  if (!keyword) return false;
  if (quiet) {
    ShowKeyword(rs, word);
    return true;
  }
  Word next = NextWordOnLine(rs);
  const BlockRule* rule = FindBlockRule(*rs.dialect, word.view(), next.view());
  if (rule == nullptr) return false;
  if (!rule->next.empty()) st.dialectWatch = st.quietWord = true;
  ShowKeyword(rs, word);
  ApplyBlockRole(rs, rule->role);
  return true;
}

// The keywords with an action of their own, besides their block flags: all others only end a
// CASE arm's line and are shown as keywords.
constexpr std::array<bool, kKeywordCount + 1> kOwnAction = [] {
  std::array<bool, kKeywordCount + 1> own{};
  for (int k : {kBegin, kCase, kClose, kDo, kElse, kEnd, kEndcase, kEnddo, kFunction, kMenu, kNote,
                kOtherwise, kPopup, kProcedure, kSet, kText, kTo, kWhile, kWith})
    own[size_t(k)] = true;
  return own;
}();

// Keyword k (a word that is one) has no action of its own and no block flags, and takes no
// name's place after DO or SET PROCEDURE TO: it is only shown (most keywords).
bool OnlyShown(const RunState& rs, int k) {
  const StatementState& st = rs.statement;
  return k <= kKeywordCount && !kOwnAction[size_t(k)] && st.blockFlags[size_t(k)] == 0 &&
         !st.afterDo && !st.procedureFileNext;
}

void ShowPlainKeyword(RunState& rs, const Word& word) {
  if (rs.map.on) MapKeywordScanned(rs.map, false);
  ShowKeyword(rs, word);
}

// ActOnWord for the words that are neither a plain name nor a plain keyword.
[[gnu::noinline]] void ActOnAnyWord(RunState& rs, const Word& word, int k) {
  StatementState& st = rs.statement;
  // Outside TEXT the lookup is exact: any k but 0 is the word itself. Inside TEXT ... ENDTEXT
  // only a search that ends on ENDTEXT counts, and it may rest there for ENDTEXTS and the like.
  bool keyword = k != 0;
  if (st.inTextBlock) {
    if (k != kEndtext) return;
    st.inTextBlock = false;
    rs.block.blockDepth -= 1;
    keyword = KeywordAt(*rs.dialect, k) == word.view();
  }
  st.endcaseSeen = false;
  if (st.dialectWatch && ActOnDialectWord(rs, word, keyword)) return;
  if (keyword && OnlyShown(rs, k)) {
    ShowPlainKeyword(rs, word);
    return;
  }
  bool beginOrEnd = k == kBegin || k == kEnd;
  bool transaction = beginOrEnd && TransactionFollows(rs, rs.source.curCol);
  bool isName = !keyword || (st.afterDo && k != kWith && k != kWhile && k != kCase) ||
                st.procedureFileNext || (beginOrEnd && !transaction);
  if (isName) {
    ActOnName(rs, word);
    return;
  }
  if (rs.map.on) MapKeywordScanned(rs.map, k == kDo);
  NoteProcedureEnd(rs, k);
  if (!ActOnKeyword(rs, k)) return;
  rs.block.keywordCol = rs.source.wordStart - rs.source.emphasisShift;
  // A FUNCTION clause of "@" or "?" is no definition, also on a continuation line that begins
  // with it.
  bool clause = k == kFunction && st.sayLine;
  if ((k == kProcedure || k == kFunction) && !clause && !st.setOrCloseSeen) {
    NoteDefinition(rs);
    // The language reading fills the indexes from its own definitions (FillLanguageIndexes).
    if (IndexesWanted(rs) && !rs.options.languageReading)
      RecordProcedure(rs);
    else if (rs.map.on)
      RecordDefinitionInMap(rs);
  }
  if (rs.options.listingOn) EmphasizeKeyword(rs, word);
  TrackBlocks(rs, k);
}

}  // namespace

void ActOnWord(RunState& rs, const Word& word, int k) {
  // Most words are plain names and plain keywords, outside TEXT and outside a dialect's two-word
  // block words.
  StatementState& st = rs.statement;
  if (!st.inTextBlock && !st.dialectWatch) {
    st.endcaseSeen = false;
    if (k == 0) {
      ActOnName(rs, word);
      return;
    }
    if (OnlyShown(rs, k)) {
      ShowPlainKeyword(rs, word);
      return;
    }
  } else if (st.inTextBlock && k != kEndtext) {
    return;  // inside TEXT ... ENDTEXT only a search that ends on ENDTEXT counts
  }
  ActOnAnyWord(rs, word, k);
}

void ActOnMemoryName(RunState& rs, const Word& name) {
  StatementState& st = rs.statement;
  if (st.inTextBlock || name.empty()) return;
  st.dialectWatch = false;
  st.quietWord = false;
  ActOnName(rs, name);
}

void InitBlockFlags(StatementState& st) {
  auto& flags = st.blockFlags;
  for (int k : {kCase, kElse, kIf, kOtherwise, kPrintjob, kProcedure, kScan, kText})
    flags[size_t(k)] = kBlockOpen;
  for (int k : {kEndcase, kEnddo, kEndif, kEndprintjob, kEndscan}) flags[size_t(k)] = kBlockClose;
}

// The name is the second blank-separated word of the line (the keyword itself when there is
// none).
void NoteProcedureName(RunState& rs) {
  Line n = TrimLeft(DefinitionText(rs.source, *rs.dialect).view());
  std::string_view text = n.view();
  size_t blank = text.find(' ');
  Line rest = TrimLeft(blank == std::string_view::npos ? text : text.substr(blank));
  rest += ' ';
  std::string_view tail = rest.view();
  size_t end = tail.find(' ');
  if (end != std::string_view::npos) tail = tail.substr(0, end + 1);
  rs.names.nextProcName = TrimBlanks(tail);
  if (rs.names.currentProcName.empty()) rs.names.currentProcName = rs.names.nextProcName;
}

void CapitalizeInitials(char* text, int size, int begin, int end) {
  if (end > size) end = size;
  if (begin < 1) begin = 1;
#if defined(__SSE2__)
  // A name and the byte after it fit one window from its start.
  if (end - begin <= 16 && begin + 16 <= size) {
    if (end > begin) CapitalizeWindow(text + begin, LanesBelow(end - begin));
    return;
  }
  if (size >= 17) {
    for (int w = begin; w < end; w += 16) {
      // The last window of the buffer is taken whole: bytes already done stay as they are.
      const int at = std::min(w, size - 16);
      CapitalizeWindow(text + at, _mm_andnot_si128(LanesBelow(std::max(begin - at, 0)),
                                                   LanesBelow(std::min(end - at, 16))));
    }
    return;
  }
#endif
  for (int i = begin; i < end; ++i)
    if (!IsLetterByte(uint8_t(text[i - 1]))) text[i] = char(kBytes.upper[uint8_t(text[i])]);
}

// The name keeps its own letter case, except that its first letter and every letter after a
// non-letter become capitals.
void CapitalizeName(RunState& rs, const Word& name) {
  CapitalizeNameIn(rs.source, name.length());
}
