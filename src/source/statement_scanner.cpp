// The statement scanner: walks one input character by character, skips comments and string
// literals, and hands every collected word to keyword actions.
#include "source/statement_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/abort_key.h"
#include "common/run_services.h"
#include "map/run_map.h"
#include "source/byte_class.h"
#include "source/called_files.h"
#include "source/keyword_actions.h"
#include "source/keyword_table.h"
#include "source/line_reader.h"
#include "state/run_state.h"

namespace {

constexpr int kWordMax = 32;

bool IsCapitalLetter(uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsWordStart(uint8_t c) {
  return c == '!' || IsCapitalLetter(c);
}
bool IsWordContinuation(uint8_t c) {
  return IsDigit(c) || IsCapitalLetter(c) || c == '_';
}

// The character NextChar would deliver next; past the end of the line it is a blank.
uint8_t NextInLine(const RunState& rs) {
  const SourceState& src = rs.source;
  if (src.curCol >= 1 && src.curCol <= src.lineText.length()) return src.lineText.at(src.curCol);
  return ' ';
}

bool IsMacroLead(const RunState& rs) {
  uint8_t next = NextInLine(rs);
  return rs.source.curChar == '&' && next != ' ' && next != '&';
}

// ".AND.", ".OR." and ".NOT." in any letter case.
bool IsOperatorLead(const RunState& rs) {
  uint8_t next = UpcaseAscii(NextInLine(rs));
  return rs.source.curChar == '.' && (next == 'A' || next == 'O' || next == 'N');
}

bool StartsWord(const RunState& rs) {
  return IsWordStart(rs.source.curChar) || IsMacroLead(rs) || IsOperatorLead(rs);
}

// A "*" line, an "&&" note anywhere, or an "& " before any word of the line.
bool StartsComment(const RunState& rs) {
  const SourceState& src = rs.source;
  if (src.curChar == '*') return src.curCol == 2;
  if (src.curChar != '&') return false;
  uint8_t next = NextInLine(rs);
  return next == '&' || (next == ' ' && !rs.statement.wordOnLine);
}

bool Stopped(const RunState& rs) {
  return rs.flags.inputEnded;
}

// ".member" after a name or at the start of one (inside WITH): a "." before a letter that
// does not begin ".AND.", ".OR." or ".NOT.".
bool IsMemberLead(const RunState& rs) {
  const SourceState& src = rs.source;
  uint8_t next = UpcaseAscii(NextInLine(rs));
  if (src.curChar != '.' || !(IsCapitalLetter(next) || next == '_') || src.curCol < 2) return false;
  std::string_view text = src.lineText.view().substr(size_t(src.curCol - 2));
  for (std::string_view op : {".AND.", ".OR.", ".NOT."}) {
    size_t i = 0;
    while (i < op.size() && i < text.size() && UpcaseAscii(uint8_t(text[i])) == uint8_t(op[i])) ++i;
    if (i == op.size()) return false;
  }
  return true;
}

// ".T." or ".F." in any letter case.
bool IsLogicalValue(const RunState& rs) {
  const SourceState& src = rs.source;
  uint8_t value = UpcaseAscii(NextInLine(rs));
  bool closed = src.curCol + 1 <= src.lineText.length() && src.lineText.at(src.curCol + 1) == '.';
  return (value == 'T' || value == 'F') && closed;
}

// Steps over ".member" after ".member": an object's members and a table's fields are no
// variables of the program.
void SkipMembers(RunState& rs) {
  while (!Stopped(rs) && IsMemberLead(rs)) {
    NextChar(rs);
    while (!Stopped(rs) && IsWordContinuation(rs.source.curChar)) NextChar(rs);
  }
}

// "m.name": the memory variable name, a name whatever its word.
void ScanMemoryName(RunState& rs) {
  SourceState& src = rs.source;
  NextChar(rs);  // the "."
  src.wordStart = src.curCol - 1;
  Word name;
  while (!Stopped(rs) && IsWordContinuation(src.curChar)) {
    if (name.length() < kWordMax) name += char(src.curChar);
    NextChar(rs);
  }
  ActOnMemoryName(rs, name);
}

// A word of at most sixteen bytes as the keyword hash takes it: bytes 1-8 and 9-16, zeros
// after its end.
struct WordKey {
  uint64_t head = 0;
  uint64_t tail = 0;
};

#if defined(__SSE2__) && defined(__x86_64__)
// The first n bytes of a register kept, the rest zeroed: the sixteen bytes at kKept + 16 - n.
alignas(16) constexpr uint8_t kKept[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// The word bytes at the start of the sixteen bytes at `text`, of which only the first `room`
// belong to the line: their number (16 when the word may go on), and in `capitals` those
// bytes in capitals with zeros after them.
inline int WordBytesOf16(const uint8_t* text, int room, __m128i& capitals) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  // Bytes from 128 up are negative to the signed comparisons, so they fall in no range.
  auto within = [](__m128i v, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(low - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(char(high + 1))));
  };
  // A letter of either case is a small letter once 0x20 is set.
  const __m128i letter = within(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
  const __m128i word = _mm_or_si128(
      letter, _mm_or_si128(within(bytes, '0', '9'), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'))));
  const int found = __builtin_ctz(~unsigned(_mm_movemask_epi8(word)) | 0x10000u);
  const int n = found < room ? found : room;  // the line's end ends the word too
  const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKept + 16 - n));
  capitals =
      _mm_and_si128(_mm_andnot_si128(_mm_and_si128(letter, _mm_set1_epi8(0x20)), bytes), kept);
  return n;
}
#endif

// A word that is no dBASE keyword: inside TEXT the search that may rest on ENDTEXT (ENDTEXTS
// and the like end the block as it does), elsewhere the dialect's own keywords.
[[gnu::always_inline]] inline int OrOtherKeyword(const RunState& rs, const Word& word, int k) {
  if (k != 0) return k;
  if (rs.statement.inTextBlock) return LookupWordInText(word.view());
  if (!rs.dialect->keywords.empty()) return FindDialectKeyword(*rs.dialect, word.view());
  return 0;
}

// The rest of a word that began with the character just delivered: its letters, digits and
// "_" are found in the line itself and the first 32 kept in capitals, then the character
// after the word is delivered, or the blank at the line's end. Returns true when the word has
// at most sixteen bytes, with its key in `key`.
bool CollectWord(RunState& rs, Word& word, WordKey& key) {
  SourceState& src = rs.source;
  const uint8_t* text = reinterpret_cast<const uint8_t*>(src.lineText.chars) + src.curCol - 1;
  const int room = src.lineText.length() - src.curCol + 1;  // bytes left on the line
  word.chars[0] = char(src.curChar);
  int n = 0;
#if defined(__SSE2__) && defined(__x86_64__)
  // Sixteen bytes at a time while they lie inside the line's buffer; a word that ends within
  // them, the usual case, needs no loop.
  if (room >= 0 && src.curCol - 1 + 16 <= int(sizeof(src.lineText.chars))) {
    __m128i capitals;
    n = WordBytesOf16(text, room, capitals);
    if (n < 16) {
      // The first byte goes in with the rest: the word is one store, and its key is taken
      // from the register.
      const __m128i all =
          _mm_or_si128(_mm_slli_si128(capitals, 1), _mm_cvtsi32_si128(int(src.curChar)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(word.chars), all);
      word.len = uint8_t(n + 1);
      key.head = uint64_t(_mm_cvtsi128_si64(all));
      key.tail = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
      // What NextChar would deliver after the word: the byte after it, or the end blank.
      src.curChar = n < room ? kBytes.upper[text[n]] : uint8_t(' ');
      src.curCol += n + 1;
      return true;
    }
    n = 0;
  }
#endif
  for (; n < room && n < kWordMax - 1 && IsWordByte(text[n]); ++n)
    word.chars[n + 1] = char(kBytes.upper[text[n]]);
  word.len = uint8_t(n + 1);
  while (n < room && IsWordByte(text[n])) ++n;  // the rest of a long name
  src.curCol += n;
  NextChar(rs);
  return false;
}

// A word that begins with the letter just delivered and has at most fifteen bytes, in a
// dialect without members: collected from the line in one register, looked up by its key and
// acted on. Returns false, having changed nothing, for any other word.
[[gnu::always_inline]] inline bool ScanShortWord(RunState& rs) {
#if defined(__SSE2__) && defined(__x86_64__)
  SourceState& src = rs.source;
  const int col = src.curCol;  // just past the word's first letter
  if (col < 2 || col - 2 + 16 > int(sizeof(src.lineText.chars)) || rs.dialect->memberDots)
    return false;
  const uint8_t* text = reinterpret_cast<const uint8_t*>(src.lineText.chars) + col - 2;
  const int room = src.lineText.length() - col + 2;  // the word's bytes to the line's end
  if (room < 1) return false;
  __m128i capitals;
  const int n = WordBytesOf16(text, room, capitals);
  const uint64_t head = uint64_t(_mm_cvtsi128_si64(capitals));
  // Sixteen word bytes may go on past the register; the letter delivered is the line's byte
  // before curCol.
  if (unsigned(n - 1) >= 15u || uint8_t(head) != src.curChar) return false;
  Word word;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(word.chars), capitals);
  word.len = uint8_t(n);
  rs.listing.barText = "";
  src.wordStart = col - 1;
  // What NextChar would deliver after the word: the byte after it, or the end blank.
  src.curChar = n < room ? kBytes.upper[text[n]] : uint8_t(' ');
  src.curCol = col + n;
  const uint64_t tail = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(capitals, capitals)));
  ActOnWord(rs, word, OrOtherKeyword(rs, word, FindKeywordKey(head, tail, n)));
  return true;
#else
  (void)rs;
  return false;
#endif
}

[[gnu::noinline]] void ScanAnyWord(RunState& rs);

bool IsQuote(uint8_t c) {
  return c == '\'' || c == '"';
}

// Steps past a literal up to its matching quote, over line ends if need be: memchr finds the
// quote within a line, NextChar delivers the line ends.
void SkipLiteral(RunState& rs) {
  SourceState& src = rs.source;
  const uint8_t quote = src.curChar;
  for (;;) {
    const int length = src.lineText.length();
    if (src.curCol <= length) {
      const char* text = src.lineText.chars;
      const void* found =
          std::memchr(text + src.curCol - 1, quote, size_t(length - src.curCol + 1));
      if (found) {
        src.curCol = int(static_cast<const char*>(found) - text) + 2;  // just past the quote
        src.curChar = quote;
        break;
      }
      src.curCol = length + 1;
    }
    NextChar(rs);  // the blank after the line, or the next line
    if (src.curChar == quote || rs.flags.inputEnded) break;
  }
  if (!rs.flags.inputEnded) NextChar(rs);
}

// A plain byte would be stepped over by a lone NextChar, so a run of them within the line is
// too; the line's end is left to NextChar. A dialect's marks are no plain bytes.
void SkipPlainRun(RunState& rs) {
  NextChar(rs);
  SourceState& src = rs.source;
  const std::array<bool, 256>& marks = rs.dialect->marks;
  if (!IsPlainByte(src.curChar) || marks[src.curChar]) return;
  const char* text = src.lineText.chars;
  const int length = src.lineText.length();
  int col = src.curCol;
  while (col <= length) {
    const uint8_t c = uint8_t(text[col - 1]);
    ++col;
    if (!IsPlainByte(c) || marks[c]) {
      src.curChar = kBytes.upper[c];
      src.curCol = col;
      return;
    }
  }
  if (col > src.curCol) {  // the run reached the line's last byte
    src.curChar = uint8_t(text[length - 1]);
    src.curCol = col;
  }
}

// "/* ... */", over line ends if need be; the lines inside are listed as they are.
void SkipBlockComment(RunState& rs) {
  NextChar(rs);  // onto the "*"
  NextChar(rs);
  uint8_t previous = 0;
  while (!Stopped(rs) && !(previous == '*' && rs.source.curChar == '/')) {
    previous = rs.source.curChar;
    NextChar(rs);
  }
  if (!Stopped(rs)) NextChar(rs);
}

// The file of an #include line: the text between its quotes (or angle brackets).
std::string_view IncludedFile(std::string_view line) {
  size_t open = line.find_first_of("\"'<");
  if (open == std::string_view::npos) return {};
  char close = line[open] == '<' ? '>' : line[open];
  size_t end = line.find(close, open + 1);
  if (end == std::string_view::npos) return {};
  return line.substr(open + 1, end - open - 1);
}

// A preprocessor line ("#include", "#define", "#ifdef" ... "#endif"): no names and no blocks;
// the file an #include names is a called file.
void ScanPreprocessorLine(RunState& rs) {
  std::string_view line = rs.source.lineText.view();
  size_t word = line.find_first_not_of(' ', 1);
  Line directive = UpcaseChecked(rs, line.substr(word == std::string_view::npos ? 1 : word, 7));
  if (directive == "INCLUDE") {
    std::string_view file = IncludedFile(line.substr(8));
    if (!file.empty() && file.size() <= size_t(kWordMax)) {
      if (rs.map.on) MapIncludeScanned(rs.map, file, rs.counters.lineNumber);
      RecordIncludedFile(rs, file, rs.source.trimmedFrom + int(file.data() - line.data()) + 1);
    }
  }
  SkipRestOfLine(rs);
}

// What a dialect's own marks begin: "//" and "/*" comments, a preprocessor line. Returns false
// when the character begins none of them here.
bool ScanDialectMark(RunState& rs) {
  const Dialect& dialect = *rs.dialect;
  uint8_t c = rs.source.curChar;
  uint8_t next = NextInLine(rs);
  if (c == '/' && dialect.slashComments && next == '/') {
    SkipRestOfLine(rs);
  } else if (c == '/' && dialect.slashComments && next == '*') {
    SkipBlockComment(rs);
  } else if (c == '#' && dialect.hashLines && rs.source.curCol == 2) {
    ScanPreprocessorLine(rs);
  } else if (c == '.' && dialect.logicalDots && IsLogicalValue(rs)) {
    NextChar(rs);
    NextChar(rs);
    NextChar(rs);
  } else if (c == '.' && dialect.memberDots && IsMemberLead(rs)) {
    SkipMembers(rs);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void ScanStatements(RunState& rs) {
  SourceState& src = rs.source;
  const std::array<bool, 256>& marks = rs.dialect->marks;
  // The bytes a plain run goes on over: plain bytes that are no mark of the dialect.
  std::array<bool, 256> runs;
  for (int c = 0; c < 256; ++c) runs[size_t(c)] = IsPlainByte(uint8_t(c)) && !marks[size_t(c)];
  while (!Stopped(rs)) {
    uint8_t c = src.curChar;
    if (runs[c]) {
      // Blanks, digits and operators start nothing: the run and the line's end blank after it
      // are stepped over here, and the next line fetched.
      const uint8_t* text = reinterpret_cast<const uint8_t*>(src.lineText.chars);
      const uint8_t* end = text + src.lineText.length();
      const uint8_t* p = text + src.curCol - 1;  // the next byte to deliver
      while (p < end && runs[*p]) ++p;
      if (p >= end) {
        src.curChar = ' ';
        src.curCol = int(end - text) + 2;
        NextCharPastLine(rs);
        continue;
      }
      // The byte after the run is none of the run: on to what it begins.
      c = kBytes.upper[*p];
      src.curChar = c;
      src.curCol = int(p - text) + 2;
    }
    if (IsCapitalLetter(c)) {
      rs.statement.wordOnLine = true;
      if (!ScanShortWord(rs)) ScanAnyWord(rs);  // ScanWord, inline
    } else {
      ScanElement(rs);
    }
  }
}

void ScanElement(RunState& rs) {
  if (StartsWord(rs)) {
    rs.statement.wordOnLine = true;
    ScanWord(rs);
  } else if (StartsComment(rs)) {
    SkipRestOfLine(rs);
  } else if (IsQuote(rs.source.curChar)) {
    SkipLiteral(rs);
  } else if (!rs.dialect->marks[rs.source.curChar] || !ScanDialectMark(rs)) {
    SkipPlainRun(rs);  // digits, operators, brackets and every other character
  }
}

void ScanWord(RunState& rs) {
  if (!ScanShortWord(rs)) ScanAnyWord(rs);
}

namespace {

// Every other word: "!", "&" and "." words, long words, FoxPro's members.
void ScanAnyWord(RunState& rs) {
  SourceState& src = rs.source;
  rs.listing.barText = "";
  src.wordStart = src.curCol - 1;
  bool dotted = src.curChar == '.';  // ".AND." and the like take their closing dot
  Word word;
  WordKey key;
  bool keyed = false;  // `key` holds the word
  if (dotted) {
    int count = 0;
    do {
      if (count < kWordMax) {
        count += 1;
        word += char(src.curChar);
      }
      NextChar(rs);
      if (src.curChar == '.') {
        word += '.';
        NextChar(rs);
      }
    } while (IsWordContinuation(src.curChar) && !rs.flags.inputEnded);
  } else {
    keyed = CollectWord(rs, word, key);
  }
  // Clipper: "!" before a name is the operator.
  if (word.at(1) == '!' && word.length() > 1 && rs.dialect->bangIsNot) {
    word.erase(1, 1);
    src.wordStart += 1;
    keyed = false;
  }
  // FoxPro: "m.name" is the name; ".member", also inside WITH, is no name of its own.
  if (rs.dialect->memberDots) {
    if (dotted && word.view().back() != '.') return;
    if (src.curChar == '.' && word == "M" && IsMemberLead(rs)) return ScanMemoryName(rs);
  }
  const int k = keyed ? FindKeywordKey(key.head, key.tail, word.len) : FindScannedKeyword(word);
  ActOnWord(rs, word, OrOtherKeyword(rs, word, k));
  if (rs.dialect->memberDots) SkipMembers(rs);
}

}  // namespace
