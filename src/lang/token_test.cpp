// Tests of the tokenizer: small texts cut into tokens, line by line, with the carried state.
#include "lang/token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lang {
namespace {

char KindLetter(TokenKind kind) {
  switch (kind) {
    case TokenKind::blank:
      return ' ';
    case TokenKind::word:
      return 'w';
    case TokenKind::number:
      return 'n';
    case TokenKind::literal:
      return 'l';
    case TokenKind::comment:
      return 'c';
    case TokenKind::op:
      return 'o';
    case TokenKind::punctuation:
      return 'p';
    case TokenKind::directive:
      return 'd';
    case TokenKind::continuation:
      return ';';
    case TokenKind::macro:
      return 'm';
    case TokenKind::end:
      return '$';
  }
  return '?';
}

// The nonblank tokens of a text (lines split at \n) as "k:text" joined by blanks, lines
// joined by " | ". Also checks that the tokens cover each line without gaps.
std::string Tokens(std::string_view text, Lang lang) {
  std::string out;
  LexState state;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (pos > 0) out += " |";
    for (size_t at = 0;;) {
      Token token = GetToken(line, at, lang, state);
      EXPECT_EQ(token.begin, at) << text;
      if (token.kind == TokenKind::end) break;
      EXPECT_GT(token.length, 0u) << text;
      if (token.kind != TokenKind::blank) {
        out += ' ';
        out += KindLetter(token.kind);
        out += ':';
        out += line.substr(token.begin, token.length);
      }
      at = token.begin + token.length;
    }
    pos = end + 1;
  }
  return out.empty() ? out : out.substr(1);
}

struct Case {
  Lang lang;
  const char* text;
  const char* tokens;
};

TEST(Token, Table) {
  const Case cases[] = {
      // Literals end at their line's end at the latest; [...] unless a subscript.
      {Lang::dbase, "? \"it's\"", "p:? l:\"it's\""},
      {Lang::dbase, "x = 'open\ny = 1", "w:x o:= l:'open | w:y o:= n:1"},
      {Lang::dbase, "? [Enter the date]", "p:? l:[Enter the date]"},
      {Lang::dbase, "@ 1,1 SAY [it's] GET a[2]",
       "p:@ n:1 p:, n:1 w:SAY l:[it's] w:GET w:a p:[ n:2 p:]"},
      {Lang::foxpro, "x = f(1)[2] + b[1][2]",
       "w:x o:= w:f p:( n:1 p:) p:[ n:2 p:] o:+ w:b p:[ n:1 p:] p:[ n:2 p:]"},
      // Comments: * and NOTE first after blanks and tabs, && anywhere, Clipper // /* */.
      {Lang::dbase, "\t* FOR example, IF you don't", "c:* FOR example, IF you don't"},
      {Lang::dbase, "  NOTE it's a note", "c:NOTE it's a note"},
      {Lang::dbase, "x = a * b && it's", "w:x o:= w:a o:* w:b c:&& it's"},
      {Lang::clipper, "x := 1 // it's\n/* a\nb */ y := 2",
       "w:x o::= n:1 c:// it's | c:/* a | c:b */ w:y o::= n:2"},
      {Lang::dbase, "x = 4 // 2", "w:x o:= n:4 o:/ o:/ n:2"},
      // A * comment ending with ; goes on in dBASE and FoxPro, not in Clipper.
      {Lang::foxpro, "* one ;\nIF x", "c:* one ; | c:IF x"},
      {Lang::clipper, "* one ;\nIF x", "c:* one ; | w:IF w:x"},
      {Lang::foxpro, "* one ;\n\nIF x", "c:* one ; | | w:IF w:x"},
      {Lang::foxpro, "IF a &&;\n  OR b\nx", "w:IF w:a c:&&; | c:  OR b | w:x"},
      // Remarks after END words.
      {Lang::dbase, "ENDIF it's done", "w:ENDIF c:it's done"},
      {Lang::dbase, "  endd (while)", "w:endd c:(while)"},
      {Lang::clipper, "endDate := 1", "w:endDate o::= n:1"},
      {Lang::clipper, "END SEQUENCE", "w:END w:SEQUENCE"},
      // Continuation: ; then blanks, tabs or a comment.
      {Lang::dbase, "x = 1 + ;  \t\n  2", "w:x o:= n:1 o:+ ;:; | n:2"},
      {Lang::foxpro, "x = 1 + ; && more\n* 2", "w:x o:= n:1 o:+ ;:; c:&& more | o:* n:2"},
      {Lang::clipper, "a := 1; b := 2", "w:a o::= n:1 p:; w:b o::= n:2"},
      {Lang::clipper, "a := 1; * no comment", "w:a o::= n:1 p:; c:* no comment"},
      // Directives, with their continuation lines.
      {Lang::clipper, "#xcommand FOO <x> => ;\n   IF <x> ;\n   ENDIF\nIF y",
       "d:#xcommand d:FOO <x> => ; | d:   IF <x> ; | d:   ENDIF | w:IF w:y"},
      {Lang::clipper, "  #include \"inkey.ch\"", "d:#include l:\"inkey.ch\""},
      {Lang::dbase, "IF a # b", "w:IF w:a o:# w:b"},
      {Lang::clipper, "#pragma BEGINDUMP\nint x = 'a';\n#pragma ENDDUMP\nx := 1",
       "d:#pragma d:BEGINDUMP | c:int x = 'a'; | d:#pragma ENDDUMP | w:x o::= n:1"},
      // TEXT ... ENDTEXT.
      {Lang::dbase, "TEXT\nIF it's\nENDTEXT\nIF x", "w:TEXT | l:IF it's | w:ENDTEXT | w:IF w:x"},
      {Lang::foxpro, "text = 1\nIF x", "w:text o:= n:1 | w:IF w:x"},
      {Lang::foxpro, "\\ <td>IF x</td>\n\\\\ it's", "l:\\ <td>IF x</td> | l:\\\\ it's"},
      // Operators, macros, dots.
      {Lang::dbase, "IF .NOT. EOF() .AND.!x.OR.y=.T.",
       "w:IF o:.NOT. w:EOF p:( p:) o:.AND. o:! w:x o:.OR. w:y o:= l:.T."},
      {Lang::foxpro, "m.name = &cVar. + &cX(1) + &(e)",
       "w:m p:. w:name o:= m:&cVar. o:+ m:&cX p:( n:1 p:) o:+ m:& p:( w:e p:)"},
      {Lang::clipper, "o:Name := ::Size + a->b + .5 + 0x1F",
       "w:o p:: w:Name o::= p::: w:Size o:+ w:a o:-> w:b o:+ n:.5 o:+ n:0x1F"},
      {Lang::dbase, "_C = \xE9t\xE9", "w:_C o:= w:\xE9t\xE9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text, c.lang), c.tokens) << c.text;
}

TEST(Token, LongLinesAreNotCut) {
  std::string line = "x = \"" + std::string(100000, 'a') + "\" + y";
  EXPECT_EQ(Tokens(line, Lang::dbase), "w:x o:= l:\"" + std::string(100000, 'a') + "\" o:+ w:y");
}

}  // namespace
}  // namespace lang
