// The statement scanner: walks one input character by character, skips comments and string
// literals, and hands every collected word to keyword actions.
#include "source/statement_scanner.h"

#include <array>
#include <cstring>

#include "common/abort_key.h"
#include "run/run_state.h"
#include "source/keyword_actions.h"
#include "source/keyword_table.h"
#include "source/line_reader.h"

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

// Characters that are never the start of a word, a comment or a literal, whatever stands
// around them: blanks, digits, operators, brackets. The scanner steps over them in one run.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) plain[size_t(c)] = true;
  for (int c = 'A'; c <= 'Z'; ++c) plain[size_t(c)] = plain[size_t(c + 32)] = false;
  for (uint8_t c : {'!', '&', '.', '*', '\'', '"'}) plain[c] = false;
  return plain;
}();

// Each of them would be stepped over by a lone NextChar, so a run of them within the line is
// too; the line's end is left to NextChar.
void SkipPlainRun(RunState& rs) {
  NextChar(rs);
  SourceState& src = rs.source;
  const int length = src.lineText.length();
  while (kPlain[src.curChar] && src.curCol <= length) {
    src.curChar = UpcaseAscii(uint8_t(src.lineText.chars[src.curCol - 1]));
    src.curCol += 1;
  }
}

bool Stopped(const RunState& rs) {
  return rs.flags.inputEnded;
}

}  // namespace

void ScanStatements(RunState& rs) {
  while (!Stopped(rs)) {
    while (rs.source.curChar == ' ' && !Stopped(rs)) NextChar(rs);
    if (Stopped(rs)) return;
    ScanElement(rs);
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
  } else {
    SkipPlainRun(rs);  // digits, operators, brackets and every other character
  }
}

void ScanWord(RunState& rs) {
  SourceState& src = rs.source;
  rs.listing.barText = "";
  src.wordStart = src.curCol - 1;
  bool dotted = src.curChar == '.';  // ".AND." and the like take their closing dot
  Word word;
  int count = 0;
  do {
    if (count < kWordMax) {
      count += 1;
      word += char(src.curChar);
    }
    NextChar(rs);
    if (dotted && src.curChar == '.') {
      word += '.';
      NextChar(rs);
    }
  } while (IsWordContinuation(src.curChar) && !rs.flags.inputEnded);
  // Where the binary search comes to rest matters only inside TEXT, where ENDTEXTS and the
  // like end the block as ENDTEXT does; elsewhere a word is a keyword or not.
  int k = FindKeyword(word.view());
  if (k == 0) {
    if (rs.statement.inTextBlock)
      k = LookupKeyword(word.view());
    else if (!rs.dialect->keywords.empty())
      k = FindDialectKeyword(*rs.dialect, word.view());
  }
  ActOnWord(rs, word, k);
}
