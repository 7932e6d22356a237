// The language reading of one program file: what ReadProgram finds in the file's own text, in
// the dialect's own terms, every fact with its place in the file.
//
// How the parts relate (read this first):
// - A Place is (line, column, length): line counted from 1, column counted from 1 in bytes,
//   length in bytes, all in the file as it is on disk. The bytes at a name's place are the
//   name as written (any letter case): facts.Text(id) is its upper-case spelling, of the same
//   length.
// - Names are interned per file, by their upper-case spelling (ASCII letters only; bytes above
//   127 are kept as they are): a NameId indexes ProgramFacts::names. Variables, definitions,
//   call targets and members all share the one table; kNoName means "none".
// - lines[i] is line i + 1. Its spans are spans[lines[i].firstSpan .. lines[i + 1].firstSpan)
//   (the last line's run ends at spans.size()); SpansOf(line) gives them. Spans are in column
//   order and never overlap; blanks, punctuation and continuations have none. The code of
//   an #else branch (and of #if 0) is comment, but the routines it defines are indexed.
// - definitions are in the order of their begin line. Call::definition and NameRef::definition
//   index the routine the fact is in, else the class (code of a class's body), else -1: the
//   file level (code before the first definition).
// - blocks are in the order of their begin line; a block whose closing statement is missing
//   has closed == false and ends where the next routine begins (a routine cannot begin inside
//   a block, so the reader ends them there and the depth starts again from the class's depth)
//   or at the file's last line.
// - refs holds variables and fields only; members and sends (obj:name, ::name, obj.name,
//   alias->field) are in members, never in refs; &name is a use of the variable name (at the
//   column after the &). Builtin functions, keywords, operators, and
//   the words of comments, literals and TEXT blocks are in neither.
// Facts are small fixed-size structs in flat vectors: 12 bytes a line, 8 a span and 16 a name
// use; a generated 1,000,000-line program takes about 83 MB. The vectors reserve more room
// than real code fills; the pages never written take no memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/names.h"
#include "lang/token.h"

namespace lang {

struct Place {
  uint32_t line = 0;    // from 1
  uint32_t column = 0;  // from 1, in bytes
  uint32_t length = 0;  // in bytes
};

enum class SpanKind : uint8_t {
  keyword,  // a command, clause or block keyword, as the statement makes it one
  name,     // a variable, field, alias, routine or file name
  comment,  // also a remark after ENDIF, and C text between #pragma BEGINDUMP and ENDDUMP
  literal,  // also a line inside TEXT ... ENDTEXT and .T. .F. .NULL.
  number,
  op,         // also .AND. .OR. .NOT. and FoxPro's AND OR NOT THEN IN
  directive,  // a preprocessor line, or its parts
  member,     // obj:name ::name obj.name alias->field
  macro,      // &name
  function,   // a builtin function's name before its `(`
};

// One styled run of a line. 8 bytes (a token longer than 268,435,455 bytes is cut there).
struct Span {
  uint32_t column;  // from 1
  uint32_t length : 28;
  uint32_t kind : 4;  // a SpanKind
  SpanKind Kind() const { return SpanKind(kind); }
};

// Line flags (LineFacts::flags).
enum LineFlag : uint16_t {
  kLineOpens = 1,         // a statement on it opens a block (IF, DO WHILE, FOR, CLASS, ...)
  kLineMiddle = 2,        // ELSE, ELSEIF, CASE, OTHERWISE, RECOVER, CATCH, FINALLY
  kLineCloses = 4,        // ENDIF, ENDDO, NEXT, END, ENDCLASS, ...
  kLineContinued = 8,     // goes on with the statement of the line before (after a `;`)
  kLineContinues = 16,    // its statement goes on over the next line (ends with a `;`)
  kLineCode = 32,         // holds code (not only blanks, comments or directives)
  kLineComment = 64,      // holds a comment
  kLineDirective = 128,   // a preprocessor line (or a continued one)
  kLineText = 256,        // inside TEXT ... ENDTEXT (the TEXT and ENDTEXT lines excluded)
  kLineDefinition = 512,  // a definition begins on it
};

// One source line. depthBefore is the block depth at the line's start and depthAfter the
// depth after its last statement: an IF line has after = before + 1, an ENDIF line
// after = before - 1, an ELSE line after = before (with kLineMiddle), the continuation lines
// of a statement take the depth after the statement's first line. Depths count control
// blocks and classes, not routines, and may go below 0 in a faulty program. 12 bytes.
struct LineFacts {
  uint32_t firstSpan = 0;
  int16_t depthBefore = 0;
  int16_t depthAfter = 0;
  uint16_t flags = 0;  // LineFlag bits
};

enum class DefinitionKind : uint8_t { procedure, function, method, klass };

// PROCEDURE, FUNCTION, their abbreviations (PROC, FUNC, ...) and prefixes (STATIC, INIT,
// EXIT, PROTECTED, HIDDEN), Harbour METHOD ... CLASS bodies and methods after a class's
// ENDCLASS, FoxPro procedures inside DEFINE CLASS (kind method, className the class), and the
// classes themselves (kind klass, from CLASS / CREATE CLASS / DEFINE CLASS to the end).
struct Definition {
  NameId name = kNoName;       // upper case; a FoxPro `obj.Click` method keeps the dot
  NameId className = kNoName;  // a method's class (indexed as cls:name or cls.name); a class's
                               // parent (FROM / INHERIT / AS) for kind klass, when given
  Place place;                 // the name as written
  uint32_t beginLine = 0;      // the PROCEDURE / FUNCTION / METHOD / CLASS line
  uint32_t endLine = 0;        // ENDPROC / ENDFUNC / ENDCLASS / ENDDEFINE, else the last line
                               // with code before the next definition, else the file's end
  DefinitionKind kind = DefinitionKind::procedure;
  bool isStatic = false;  // STATIC (Clipper), PROTECTED or HIDDEN (FoxPro)
};

enum class CallKind : uint8_t {
  program,       // DO name [WITH ...]: target the routine or program name
  file,          // DO name.PRG, DO path\name: target the file name as written (upper case)
  setProcedure,  // SET PROCEDURE TO a, b: one call per file named
  function,      // name( ... ): a routine called as a function (builtin says if it is one)
  include,       // #include "file": target the file name
  form,          // DO FORM f (FoxPro): target the form
  dynamic,       // DO (expr), DO &macro, &name( ..., a statement made by a macro: no target
};

struct Call {
  NameId target = kNoName;  // upper case; kNoName for dynamic calls
  Place place;              // the target as written (for dynamic calls: the ( or & on)
  int32_t definition = -1;  // the definition the call is in, -1 the file level
  CallKind kind = CallKind::program;
  bool builtin = false;        // a function of the dialect's own (LEN, IIF, SUBS, ...)
  bool withArguments = false;  // DO ... WITH, or a function call with something in its ()
};

// Declaration kinds of a name use (NameRef::declaration).
enum class Declared : uint8_t {
  no,          // a plain use
  parameter,   // PARAMETERS, LPARAMETERS, FUNCTION f(a, b)
  local,       // LOCAL
  privateVar,  // PRIVATE
  publicVar,   // PUBLIC
  staticVar,   // STATIC (a variable)
  memvar,      // MEMVAR
  field,       // FIELD
  array,       // DIMENSION, DECLARE
};

// One use of a variable or field, or of a member (facts.members). 16 bytes: the small fields
// share one word (a file holds fewer than 1,048,576 definitions).
struct NameRef {
  NameId name = kNoName;
  uint32_t line = 0;  // the place: (line, column, Text(name).size())
  uint32_t column = 0;
  Declared declaration : 8 = Declared::no;
  int32_t definition : 21 = -1;    // as Call::definition (-1 too past 1,048,575 definitions)
  bool assigned : 1 = false;       // x = , x := , STORE .. TO x, FOR x = , REPLACE x WITH, ++x
  bool outsideBlocks : 1 = false;  // no block open where its statement begins
  bool viaMemvar : 1 = false;      // written m.name, M->name or MEMVAR->name
};
static_assert(sizeof(NameRef) == 16);

enum class BlockKind : uint8_t {
  ifBlock,
  doWhile,
  doCase,
  forLoop,
  forEach,
  scan,
  sequence,
  switchBlock,
  whileLoop,
  defineClass,
  harbourClass,
  with,
  tryBlock,
  text,
  printjob,
};

struct Block {
  uint32_t beginLine = 0;
  uint32_t endLine = 0;  // the closing statement's line
  BlockKind kind = BlockKind::ifBlock;
  bool closed = true;
};

enum class DeclarationKind : uint8_t {
  external,  // FoxPro EXTERNAL PROCEDURE / FILE / ARRAY ..., Clipper EXTERNAL
  request,   // Clipper REQUEST, ANNOUNCE
};

// A name declared, not defined (a routine linked in from elsewhere).
struct Declaration {
  NameId name = kNoName;
  Place place;
  DeclarationKind kind = DeclarationKind::external;
};

struct ProgramFacts {
  Lang lang = Lang::dbase;
  Names names;
  std::vector<LineFacts> lines;
  std::vector<Span> spans;
  std::vector<Definition> definitions;
  std::vector<Call> calls;
  std::vector<NameRef> refs;
  std::vector<NameRef> members;
  std::vector<Block> blocks;
  std::vector<Declaration> declarations;
  int finalDepth = 0;   // the depth after the last line (0 in a well-formed file)
  int lowestDepth = 0;  // the lowest depth after any line (0 unless a block closes too often)

  std::string_view Text(NameId id) const { return names.Text(id); }
  std::span<const Span> SpansOf(uint32_t line) const;  // line from 1
  // cls:name (Clipper) or cls.name (FoxPro) for a method, the name alone otherwise.
  std::string QualifiedName(const Definition& definition) const;
};

// Reads one file's bytes (in its code page). Lines end at CR, LF or CR LF; a Ctrl-Z ends the
// file; lines may be of any length and nothing is cut. Never fails: faulty code gives facts
// as far as they go (unclosed blocks, depths below 0).
ProgramFacts ReadProgram(std::string_view text, Lang lang);

}  // namespace lang
