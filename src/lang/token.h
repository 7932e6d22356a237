// The tokenizer of the language reading: one pure function, shaped like SQLite's
// sqlite3GetToken, that every reader of program text uses (the program reader, the styling of
// listings and pages, the language server).
//
// Usage: for each line of the file (its bytes without the line end), start at position 0 and
// call GetToken until it returns TokenKind::end, passing the same LexState from line to line.
// The state starts zeroed ({}) at the top of a file. Tokens cover the line without gaps: the
// begin of each token is the end of the one before it, so a caller may resume at any token's
// begin + length. Nothing is allocated and nothing is copied: a token is a place in the line.
//
// What the tokenizer decides from the text alone, as the interpreters do before parsing:
// - "..." and '...' literals end at their closing quote or at the line's end at the latest;
//   [...] is a literal too unless it is a subscript: right after a name, `]` or `)` (a word
//   that is a command or clause keyword, such as SAY or TO, is not a name here);
// - `*` and NOTE begin a comment when they are a statement's first word (after any blanks
//   and tabs); `&&` begins one anywhere outside literals; Clipper also has `//` and `/* */`
//   (carried over lines); in dBASE and FoxPro a `*` or NOTE comment whose line ends with `;`
//   goes on over the next line, and so does a FoxPro && comment;
// - the words after ENDIF, ENDDO, ENDCASE and the other END words of a statement are a remark
//   (a comment token), as the interpreters ignore them;
// - `;` that only blanks, tabs or a comment follow is a continuation: the next line goes on
//   with the same statement (LexState::continued); in Clipper a `;` inside a line separates
//   two statements (punctuation, and the next word is a statement's first word);
// - `#` as a statement's first character begins a directive: the `#word` is one directive
//   token and, except for #include, the rest of the line is one directive token more; a
//   directive line that ends with `;` goes on over the next line (#command, #xcommand,
//   #translate with their continuation lines); #pragma BEGINDUMP ... ENDDUMP is C text;
// - TEXT as a statement's first word: the following lines up to ENDTEXT are each one literal
//   token (LexState::inText);
// - FoxPro's \ and \\ as a statement's first byte: the line is text to write (a literal);
// - `&name` (with its optional closing `.`) and `&` before `(` are macro tokens;
// - `.AND.`, `.OR.`, `.NOT.` are operators; `.T.`, `.F.`, `.Y.`, `.N.`, `.NULL.` literals.
// What it leaves to the reader: which words are keywords (TokenKind::word covers names and
// keyword candidates), FoxPro's AND, OR, NOT as operators, members, definitions, blocks.
#pragma once

#include <cstdint>
#include <string_view>

namespace lang {

// The dialect, as its interpreter or compiler reads it: dbase is dBASE III PLUS and IV, foxpro
// covers FoxPro 2.x and Visual FoxPro, clipper covers Clipper 5 and Harbour.
enum class Lang : uint8_t { dbase, foxpro, clipper };

enum class TokenKind : uint8_t {
  blank,         // blanks and tabs (and any control byte other than the line's end)
  word,          // a name or keyword candidate: a letter, `_` or a byte above 127 first
  number,        // 12, 1.5, .5, 0x1F
  literal,       // "..." '...' [...] .T. .F. .NULL., a line inside TEXT ... ENDTEXT
  comment,       // * NOTE && // /* */ and a remark after ENDIF; up to the line's end
  op,            // + - * / % ^ ** = == <> != # < > <= >= := += -= *= /= $ ! ++ -- -> .AND. ...
  punctuation,   // ( ) [ ] { } , : :: . ; @ ? ?? | \ and any other byte
  directive,     // #word, the rest of a directive line, a continued directive line
  continuation,  // the `;` that continues the statement on the next line
  macro,         // &name, &name. and the & of &(
  end,           // the line's end; begin is the line's length, length 0
};

// What carries from one line to the next, and where the tokenizer stands inside a line. Zero
// ({}) at the top of a file. Callers read the first fields; the others are the tokenizer's.
struct LexState {
  // Carried over lines.
  bool inBlockComment = false;  // inside a Clipper /* ... */
  bool inText = false;          // inside TEXT ... ENDTEXT: the whole line is a literal
  bool inDirective = false;     // the line goes on with a directive ended by `;`
  bool inDump = false;          // inside #pragma BEGINDUMP ... ENDDUMP (C text, a comment)
  bool inComment = false;       // a `*` or NOTE comment ended by `;` goes on over this line
  bool continued = false;       // this line goes on with the statement of the line before

  // Inside the line (set up by the token at position 0 from the carried fields).
  bool atStatementStart = false;  // the next word is a statement's first word
  bool restIsDirective = false;   // the next nonblank token is the rest of a directive line
  bool restIsRemark = false;      // the next nonblank token is the remark after an END word
  bool textPending = false;       // the statement is TEXT: inText from the next line on
  bool continuesLine = false;     // a continuation token was seen on this line
  uint8_t previous = 0;           // what the last nonblank token was (for `[`), tokenizer's own
  bool previousGlued = false;     // no blank between the last nonblank token and this place
  uint32_t previousBegin = 0;     // the last word's begin and length (for `[` after a keyword)
  uint32_t previousLength = 0;
};

struct Token {
  TokenKind kind;
  uint32_t begin;   // byte offset in the line, from 0
  uint32_t length;  // in bytes; 0 only for TokenKind::end
};

// The token of `line` that begins at `pos` (pos <= line.size()). `line` excludes the line end.
Token GetToken(std::string_view line, size_t pos, Lang lang, LexState& state);

// ASCII upper case of one byte; bytes above 127 stay as they are (they belong to the code page).
inline char UpperByte(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// What each byte may be: the classes of a table, so that a byte is classed in one load.
enum ByteClass : uint8_t { kNameStart = 1, kNameByte = 2, kBlank = 4, kDigit = 8 };
struct ByteClasses {
  uint8_t of[256];
  constexpr ByteClasses() : of() {
    for (int c = 0; c < 256; ++c) {
      bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128;
      bool digit = c >= '0' && c <= '9';
      of[c] = uint8_t((letter ? kNameStart | kNameByte : 0) | (digit ? kNameByte | kDigit : 0) |
                      ((c == ' ' || c == '\t' || (c < 32 && c != 0x1A)) ? kBlank : 0));
    }
  }
};
inline constexpr ByteClasses kByteClasses;

// Whether a byte may begin a name, and whether it may go on with one.
inline bool IsNameStart(unsigned char c) {
  return kByteClasses.of[c] & kNameStart;
}
inline bool IsNameByte(unsigned char c) {
  return kByteClasses.of[c] & kNameByte;
}

}  // namespace lang
