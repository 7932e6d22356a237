// The keyword knowledge of the language reading: which words are statements (and which of
// them the reader acts on), which are clauses of a statement, and which are builtin functions,
// per dialect. A word is found as written or by its abbreviation of four letters or more
// (PROC, FUNC, RETU, PICT, ...), as the interpreters accept it; Clipper and Harbour functions
// only as written.
#pragma once

#include <cstdint>
#include <string_view>

#include "lang/token.h"

namespace lang {

// The statements the reader acts on; every other known statement is Command::other.
enum class Command : uint8_t {
  none,
  other,
  // Blocks.
  ifCmd,
  elseIf,
  elseCmd,
  endIf,
  doCmd,
  endDo,
  caseCmd,
  otherwise,
  endCase,
  forCmd,
  next,
  endFor,
  whileCmd,
  scan,
  endScan,
  begin,
  end,
  endSequence,
  recover,
  always,
  switchCmd,
  endSwitch,
  define,
  endDefine,
  classCmd,
  endClass,
  create,
  with,
  endWith,
  tryCmd,
  catchCmd,
  finallyCmd,
  endTry,
  text,
  endText,
  printjob,
  endPrintjob,
  // Definitions.
  procedure,
  function,
  endProc,
  endFunc,
  method,
  staticCmd,
  init,
  exitCmd,
  protectedCmd,
  hidden,
  // Declarations.
  parameters,
  lparameters,
  privateCmd,
  publicCmd,
  local,
  memvar,
  field,
  dimension,
  declare,
  external,
  request,
  announce,
  // Statements whose names the reader marks.
  release,
  store,
  set,
  returnCmd,
  accept,
  input,
  wait,
  count,
  sum,
  average,
  calculate,
  replace,
  on,
  run,
};

// How a word stands inside a statement after its first word.
enum class Clause : uint8_t {
  none,
  operand,   // TO, WITH, SAY, FOR, ALIAS ...: an expression or a name follows
  flag,      // ALL, EXCLUSIVE, ADDITIVE, OFF ...: stands alone
  anywhere,  // PRINTER, FILE, SCREEN, ARRAY ...: a flag even where an operand is due
  own,       // (the reader's) a word of a command the program defines, an operand may follow
};

// The statement a statement's first word names, or Command::none. `word` as written.
Command CommandOf(std::string_view word, Lang lang);
// Whether `word` abbreviates or is `keyword` (upper case): four letters at least, or all of a
// shorter keyword.
bool Abbreviates(std::string_view word, std::string_view keyword);
Clause ClauseOf(std::string_view word, Lang lang);
bool IsBuiltinFunction(std::string_view word, Lang lang);

}  // namespace lang
