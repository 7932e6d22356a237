// The tokenizer: one token at a time, from the line's bytes and the carried state.
#include "lang/token.h"

#include <array>

namespace lang {

namespace {

// What the last nonblank token of the line was, for the choice between a [literal] and a
// subscript.
enum Previous : uint8_t { kNothing, kWord, kCloser, kOther };

bool IsBlank(unsigned char c) {
  return kByteClasses.of[c] & kBlank;
}
bool IsDigit(unsigned char c) {
  return kByteClasses.of[c] & kDigit;
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (UpperByte(text[i]) != upper[i]) return false;
  return true;
}

// Whether `word` is `keyword` or its abbreviation of four letters or more.
bool Abbreviates(std::string_view word, std::string_view keyword) {
  size_t least = keyword.size() < 4 ? keyword.size() : 4;
  if (word.size() < least || word.size() > keyword.size()) return false;
  return EqualsUpper(word, keyword.substr(0, word.size()));
}

template <size_t N>
bool AbbreviatesOneOf(std::string_view word, const std::array<std::string_view, N>& keywords) {
  for (std::string_view keyword : keywords)
    if (Abbreviates(word, keyword)) return true;
  return false;
}

// The END words whose statement ignores the rest of its line.
constexpr std::array<std::string_view, 15> kEndWords = {
    "ENDIF",     "ENDDO",    "ENDCASE",     "ENDFOR",    "ENDSCAN",
    "ENDTEXT",   "ENDWITH",  "ENDTRY",      "ENDPROC",   "ENDFUNC",
    "ENDDEFINE", "ENDCLASS", "ENDSEQUENCE", "ENDSWITCH", "ENDPRINTJOB"};

// Words after which a `[` opens a literal, not a subscript: commands and clauses that take an
// expression, and FoxPro's word operators.
constexpr std::array<std::string_view, 33> kBeforeLiteral = {
    "SAY",     "TO",     "WITH", "PICTURE", "RETURN",   "CASE",    "IF",    "WHILE",    "ELSEIF",
    "MESSAGE", "PROMPT", "WAIT", "VALID",   "WHEN",     "FOR",     "TITLE", "ERROR",    "FROM",
    "AND",     "OR",     "NOT",  "IN",      "STORE",    "DEFAULT", "COLOR", "FUNCTION", "LIKE",
    "ACCEPT",  "INPUT",  "SEEK", "FIND",    "KEYBOARD", "EXCEPT"};

std::string_view Rest(std::string_view line, size_t pos) {
  return line.substr(pos);
}

size_t SkipBlanks(std::string_view line, size_t pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  return pos;
}

size_t WordEnd(std::string_view line, size_t pos) {
  while (pos < line.size() && IsNameByte(line[pos])) ++pos;
  return pos;
}

// Whether the line, from pos, holds only blanks up to its end, or a `;` at its end.
bool EndsWithSemicolon(std::string_view line) {
  size_t end = line.size();
  while (end > 0 && IsBlank(line[end - 1])) --end;
  return end > 0 && line[end - 1] == ';';
}

// Whether what follows a `;` at pos is only blanks or a comment: then the `;` continues.
bool OnlyCommentFollows(std::string_view line, size_t pos, Lang lang) {
  pos = SkipBlanks(line, pos);
  if (pos >= line.size()) return true;
  std::string_view rest = Rest(line, pos);
  if (rest.starts_with("&&")) return true;
  return lang == Lang::clipper && (rest.starts_with("//") || rest.starts_with("/*"));
}

// The next nonblank byte from pos, or 0.
char NextByte(std::string_view line, size_t pos) {
  pos = SkipBlanks(line, pos);
  return pos < line.size() ? line[pos] : 0;
}

bool AssignmentFollows(std::string_view line, size_t pos) {
  pos = SkipBlanks(line, pos);
  if (pos >= line.size()) return false;
  char c = line[pos];
  char d = pos + 1 < line.size() ? line[pos + 1] : 0;
  return (c == '=' && d != '=') || (c == ':' && d == '=') ||
         ((c == '+' || c == '-' || c == '*' || c == '/') && d == '=');
}

Token Make(TokenKind kind, size_t begin, size_t end) {
  return Token{kind, uint32_t(begin), uint32_t(end - begin)};
}

// A quoted literal from pos: up to the closing byte, or the line's end.
size_t LiteralEnd(std::string_view line, size_t pos, char close) {
  size_t found = line.find(close, pos + 1);
  return found == std::string_view::npos ? line.size() : found + 1;
}

// A /* ... */ comment from pos (pos at its first byte or inside it): its end, and whether it
// goes on over the line's end.
size_t BlockCommentEnd(std::string_view line, size_t from, LexState& state) {
  size_t found = line.find("*/", from);
  state.inBlockComment = found == std::string_view::npos;
  return state.inBlockComment ? line.size() : found + 2;
}

bool BeginsDump(std::string_view directiveRest) {
  size_t pos = SkipBlanks(directiveRest, 0);
  return EqualsUpper(directiveRest.substr(pos, WordEnd(directiveRest, pos) - pos), "BEGINDUMP");
}

bool EndsDump(std::string_view line) {
  size_t pos = SkipBlanks(line, 0);
  if (pos >= line.size() || line[pos] != '#') return false;
  pos = SkipBlanks(line, pos + 1);
  size_t end = WordEnd(line, pos);
  if (!EqualsUpper(line.substr(pos, end - pos), "PRAGMA")) return false;
  pos = SkipBlanks(line, end);
  return EqualsUpper(line.substr(pos, WordEnd(line, pos) - pos), "ENDDUMP");
}

// The first word of a line inside TEXT: ENDTEXT (or its abbreviation) ends the text.
bool EndsText(std::string_view line) {
  size_t pos = SkipBlanks(line, 0);
  size_t end = WordEnd(line, pos);
  return end > pos && Abbreviates(line.substr(pos, end - pos), "ENDTEXT");
}

// Sets up the line's own fields at position 0. Returns true and the token in `whole` when the
// carried state makes the whole line one token.
bool StartLine(std::string_view line, Lang lang, LexState& state, Token& whole) {
  state.atStatementStart = !state.continued;
  state.restIsDirective = state.restIsRemark = state.continuesLine = false;
  state.previous = kNothing;
  state.previousGlued = false;
  (void)lang;
  if (line.empty()) {  // a blank line ends a continued comment or directive
    state.inComment = state.inDirective = false;
    return false;
  }
  if (state.inDump) {
    if (EndsDump(line)) {
      state.inDump = false;
      whole = Make(TokenKind::directive, 0, line.size());
    } else {
      whole = Make(TokenKind::comment, 0, line.size());
    }
    return true;
  }
  if (state.inText) {
    if (!EndsText(line)) {
      whole = Make(TokenKind::literal, 0, line.size());
      return true;
    }
    state.inText = false;
    state.atStatementStart = true;
    return false;
  }
  if (state.inComment) {
    state.inComment = EndsWithSemicolon(line);
    whole = Make(TokenKind::comment, 0, line.size());
    return true;
  }
  if (state.inDirective) {
    state.inDirective = EndsWithSemicolon(line);
    whole = Make(TokenKind::directive, 0, line.size());
    return true;
  }
  return false;
}

void EndLine(LexState& state) {
  state.continued = state.continuesLine;
  if (state.textPending && !state.continued) state.inText = true;
  if (!state.continued) state.textPending = false;
}

// A `#` as a statement's first byte: the #word, and what the rest of the line is.
Token Directive(std::string_view line, size_t pos, LexState& state) {
  size_t wordBegin = SkipBlanks(line, pos + 1);
  size_t end = WordEnd(line, wordBegin);
  std::string_view word = line.substr(wordBegin, end - wordBegin);
  if (EqualsUpper(word, "PRAGMA") && BeginsDump(Rest(line, end))) {
    state.inDump = true;
    state.restIsDirective = true;
  } else if (!EqualsUpper(word, "INCLUDE")) {
    state.restIsDirective = true;
  }
  return Make(TokenKind::directive, pos, end);
}

// A word as a statement's first word: NOTE begins a comment, TEXT a text, an END word a
// remark.
Token FirstWord(std::string_view line, size_t pos, size_t end, Lang lang, LexState& state) {
  std::string_view word = line.substr(pos, end - pos);
  bool assigned = AssignmentFollows(line, end);
  char next = NextByte(line, end);
  if (EqualsUpper(word, "NOTE") && !assigned && next != '(' && next != '[') {
    if (lang != Lang::clipper) state.inComment = EndsWithSemicolon(line);
    return Make(TokenKind::comment, pos, line.size());
  }
  if (EqualsUpper(word, "TEXT") && !assigned && (next == 0 || IsNameStart(next) || next == ';'))
    state.textPending = true;
  else if (word.size() >= 4 && !assigned && next != ':' && next != '[' &&
           (end == line.size() || line[end] != '(') && AbbreviatesOneOf(word, kEndWords))
    state.restIsRemark = true;
  return Make(TokenKind::word, pos, end);
}

// A `.` first: .5, .AND., .T., or a dot.
Token Dot(std::string_view line, size_t pos) {
  if (pos + 1 < line.size() && IsDigit(line[pos + 1])) {
    size_t end = pos + 1;
    while (end < line.size() && IsDigit(line[end])) ++end;
    return Make(TokenKind::number, pos, end);
  }
  size_t end = pos + 1;
  while (end < line.size() && ((line[end] | 0x20) >= 'a' && (line[end] | 0x20) <= 'z')) ++end;
  if (end > pos + 1 && end < line.size() && line[end] == '.') {
    std::string_view inner = line.substr(pos + 1, end - pos - 1);
    if (EqualsUpper(inner, "AND") || EqualsUpper(inner, "OR") || EqualsUpper(inner, "NOT"))
      return Make(TokenKind::op, pos, end + 1);
    if (EqualsUpper(inner, "T") || EqualsUpper(inner, "F") || EqualsUpper(inner, "Y") ||
        EqualsUpper(inner, "N") || EqualsUpper(inner, "NULL"))
      return Make(TokenKind::literal, pos, end + 1);
  }
  return Make(TokenKind::punctuation, pos, pos + 1);
}

Token Number(std::string_view line, size_t pos) {
  size_t end = pos;
  if (line[pos] == '0' && pos + 2 < line.size() && (line[pos + 1] | 0x20) == 'x') {
    end = pos + 2;
    while (end < line.size() &&
           (IsDigit(line[end]) || ((line[end] | 0x20) >= 'a' && (line[end] | 0x20) <= 'f')))
      ++end;
    return Make(TokenKind::number, pos, end);
  }
  while (end < line.size() && IsDigit(line[end])) ++end;
  if (end + 1 < line.size() && line[end] == '.' && IsDigit(line[end + 1])) {
    ++end;
    while (end < line.size() && IsDigit(line[end])) ++end;
  }
  return Make(TokenKind::number, pos, end);
}

// Whether a `[` at this place is a subscript: after a name, `]` or `)`.
bool IsSubscript(std::string_view line, const LexState& state) {
  if (state.previous == kCloser) return true;
  if (state.previous != kWord) return false;
  std::string_view word = line.substr(state.previousBegin, state.previousLength);
  return !AbbreviatesOneOf(word, kBeforeLiteral);
}

Token Operator(std::string_view line, size_t pos) {
  char c = line[pos];
  char d = pos + 1 < line.size() ? line[pos + 1] : 0;
  static constexpr std::string_view kPairs[] = {"**", "==", "<>", "!=", "<=", ">=", ":=", "+=",
                                                "-=", "*=", "/=", "^=", "%=", "++", "--", "->"};
  for (std::string_view pair : kPairs)
    if (pair[0] == c && pair[1] == d) return Make(TokenKind::op, pos, pos + 2);
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
    case '=':
    case '<':
    case '>':
    case '#':
    case '$':
    case '!':
      return Make(TokenKind::op, pos, pos + 1);
    case ':':
      return Make(TokenKind::punctuation, pos, d == ':' ? pos + 2 : pos + 1);
    case '?': {
      size_t end = pos;
      while (end < line.size() && line[end] == '?') ++end;
      return Make(TokenKind::punctuation, pos, end);
    }
    default:
      return Make(TokenKind::punctuation, pos, pos + 1);
  }
}

// A nonblank token at pos, its state effects left to the caller.
Token Nonblank(std::string_view line, size_t pos, Lang lang, LexState& state) {
  unsigned char c = line[pos];
  char d = pos + 1 < line.size() ? line[pos + 1] : 0;
  if (state.restIsDirective) {
    if (!state.inDump) state.inDirective = EndsWithSemicolon(line);
    return Make(TokenKind::directive, pos, line.size());
  }
  if (state.restIsRemark) return Make(TokenKind::comment, pos, line.size());
  if (state.atStatementStart && c == '*') {
    if (lang != Lang::clipper) state.inComment = EndsWithSemicolon(line);
    return Make(TokenKind::comment, pos, line.size());
  }
  if (state.atStatementStart && c == '#') return Directive(line, pos, state);
  if (state.atStatementStart && c == '\\' && lang == Lang::foxpro)
    return Make(TokenKind::literal, pos, line.size());  // \ text and \\ text: text merge output
  if (c == '&' && d == '&') {
    // In FoxPro a && comment that ends with `;` goes on over the next line.
    if (lang == Lang::foxpro) state.inComment = EndsWithSemicolon(line);
    return Make(TokenKind::comment, pos, line.size());
  }
  if (lang == Lang::clipper && c == '/' && d == '/')
    return Make(TokenKind::comment, pos, line.size());
  if (lang == Lang::clipper && c == '/' && d == '*')
    return Make(TokenKind::comment, pos, BlockCommentEnd(line, pos + 2, state));
  if (c == '"' || c == '\'') return Make(TokenKind::literal, pos, LiteralEnd(line, pos, c));
  if (c == '[' && !IsSubscript(line, state))
    return Make(TokenKind::literal, pos, LiteralEnd(line, pos, ']'));
  if (IsNameStart(c)) {
    size_t end = WordEnd(line, pos);
    if (state.atStatementStart) return FirstWord(line, pos, end, lang, state);
    return Make(TokenKind::word, pos, end);
  }
  if (IsDigit(c)) return Number(line, pos);
  if (c == '.') return Dot(line, pos);
  if (c == '&') {
    if (IsNameStart(d)) {
      size_t end = WordEnd(line, pos + 1);
      if (end < line.size() && line[end] == '.') ++end;
      return Make(TokenKind::macro, pos, end);
    }
    return Make(d == '(' ? TokenKind::macro : TokenKind::op, pos, pos + 1);
  }
  if (c == ';') {
    if (OnlyCommentFollows(line, pos + 1, lang)) {
      state.continuesLine = true;
      return Make(TokenKind::continuation, pos, pos + 1);
    }
    return Make(TokenKind::punctuation, pos, pos + 1);
  }
  return Operator(line, pos);
}

void Remember(std::string_view line, Token token, Lang lang, LexState& state) {
  if (token.kind == TokenKind::comment) return;  // a statement's first word may follow
  char first = line[token.begin];
  state.atStatementStart =
      lang == Lang::clipper && first == ';' && token.kind == TokenKind::punctuation;
  state.previousGlued = true;
  if (token.kind == TokenKind::word) {
    state.previous = kWord;
    state.previousBegin = token.begin;
    state.previousLength = token.length;
  } else if (token.kind == TokenKind::punctuation && (first == ')' || first == ']')) {
    state.previous = kCloser;
  } else {
    state.previous = kOther;
  }
}

}  // namespace

Token GetToken(std::string_view line, size_t pos, Lang lang, LexState& state) {
  if (pos == 0) {
    Token whole;
    if (StartLine(line, lang, state, whole)) return whole;
  }
  if (pos >= line.size()) {
    EndLine(state);
    return Token{TokenKind::end, uint32_t(line.size()), 0};
  }
  if (state.inBlockComment) return Make(TokenKind::comment, pos, BlockCommentEnd(line, pos, state));
  if (IsBlank(line[pos])) {
    size_t end = SkipBlanks(line, pos);
    state.previousGlued = false;
    return Make(TokenKind::blank, pos, end);
  }
  Token token = Nonblank(line, pos, lang, state);
  Remember(line, token, lang, state);
  return token;
}

}  // namespace lang
