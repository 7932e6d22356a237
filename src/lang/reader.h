// The program reader's own state, shared by its parts: the line loop and the facts it keeps
// (program_reader.cpp), the statements (statements.cpp) and the walk over a statement's
// words (statement_words.cpp). Not for use outside src/lang.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lang/keywords.h"
#include "lang/program_facts.h"

namespace lang {

// One nonblank token of the statement being read.
struct Tok {
  size_t at;        // offset in the file
  uint32_t line;    // from 1
  uint32_t column;  // from 1
  uint32_t length;
  TokenKind kind;
  int8_t span;       // a SpanKind, or -1: none yet (a word left so is a name)
  bool spaceBefore;  // blanks or the line's start before it
};

// What a walk over a statement's words knows of the statement.
struct WalkRules {
  bool command = false;        // clauses (TO, WITH, FOR, ...) are keywords where one may stand
  bool operandFirst = false;   // the first word after the statement's keyword is an operand
  bool assignFirst = false;    // the first name is assigned (FOR i = ...)
  bool assignAfterTo = false;  // names after TO are assigned (STORE, ACCEPT, COUNT, ...)
  bool replace = false;        // a name before WITH is assigned (REPLACE)
  bool userCommand = false;    // a command of the program's own: any keyword may be a clause
};

// Where a walk stands in a statement.
struct WalkState {
  size_t first = 0;         // the walk's first code token
  int depth = 0;            // ( [ { open
  bool operandDue = false;  // an operand is due: a clause keyword here is a name
  bool afterTo = false;     // the last clause was TO
  bool inPattern = false;   // after LIKE or EXCEPT: a pattern (m*), no names
  bool firstName = true;    // no name met yet
};

class Reader {
 public:
  Reader(std::string_view text, Lang lang, ProgramFacts& facts)
      : text_(text), lang_(lang), facts_(facts) {}
  void Run();

 private:
  struct OpenBlock {
    BlockKind kind;
    uint32_t index;
    uint32_t indent;  // the opening statement's indentation (tabs as 4 columns)
  };
  struct Condition {  // one #if ... #endif
    bool parentActive;
    bool branchActive;
  };

  // program_reader.cpp: lines, tokens, statements' bounds, emission, blocks, routines.
  void ReadLine(std::string_view line, uint32_t number, size_t offset);
  void EndStatement();
  void MarkLines(int depthBefore);
  void Emit();
  void Finish(uint32_t lastLine);
  void Open(BlockKind kind);
  void Close();
  void Middle();
  bool InnermostIs(BlockKind kind) const { return !open_.empty() && open_.back().kind == kind; }
  int32_t BeginDefinition(size_t nameBegin, size_t nameEnd, DefinitionKind kind, NameId className);
  void EndRoutine(uint32_t endLine);
  void CloseBlocksBefore(uint32_t endLine);
  int32_t CurrentDefinition() const { return routine_ >= 0 ? routine_ : klass_; }
  // As NameRef holds it: in 21 bits, -1 past the 1,048,575th definition.
  int32_t RefDefinition() const {
    int32_t d = CurrentDefinition();
    return d < (1 << 20) ? d : -1;
  }

  // statements.cpp: what a statement does.
  void Statement();
  void Directive();
  void InactiveStatement();
  void DefaultStatement();
  void MergedNames(const Tok& line);
  void CommandStatement(Command command, size_t k);
  bool IsInlineIf(size_t k) const;
  bool EndsBlock(size_t k) const;
  uint32_t Indentation(const Tok& t) const;
  void DoStatement(size_t k);
  void ForStatement(size_t k);
  void OnStatement(size_t k);
  void ObjectStatement(size_t k);
  bool IsSql(size_t k) const;
  void SqlStatement(size_t k);
  void EndWord(Command command, size_t k);
  void DefinitionStatement(size_t prefix, size_t k, DefinitionKind kind, bool isStatic);
  bool DllFunction();
  void ReleaseStatement(size_t k);
  void ClassStatement(size_t k, size_t nameIndex);
  void ClassBody(size_t k);
  void MethodStatement(size_t k);
  void FoxClassStatement(size_t k);
  void SetStatement(size_t k);
  void ExternalStatement(size_t k, DeclarationKind kind);
  void DeclareStatement(size_t k);

  // statement_words.cpp: names, calls and clauses.
  void Walk(size_t from, size_t to, WalkRules rules);
  void Declarations(size_t from, size_t to, Declared kind);
  void Parameters(size_t open, size_t& after);
  void WalkWord(size_t k, const WalkRules& rules, WalkState& state);
  bool MemberOrQualified(size_t k);
  bool AfterOperandClause(size_t k) const;
  bool ClauseBeforeItsOperand(size_t k) const;
  void AddRef(size_t k, Declared declared, bool assigned, bool viaMemvar);
  void AddMember(size_t k);
  void AddMacroRef(size_t k);
  void AddCall(size_t k, CallKind kind, NameId target, bool builtin, bool withArguments);
  size_t GluedRunEnd(size_t k) const;  // the end of a run of glued tokens (a file name)
  size_t MatchingClose(size_t k) const;

  // Code tokens of the statement, by their index in code_.
  Tok& C(size_t k) { return toks_[code_[k]]; }
  const Tok& C(size_t k) const { return toks_[code_[k]]; }
  std::string_view T(const Tok& t) const { return text_.substr(t.at, t.length); }
  std::string_view CT(size_t k) const { return k < code_.size() ? T(C(k)) : std::string_view(); }
  bool IsWord(size_t k) const { return k < code_.size() && C(k).kind == TokenKind::word; }
  bool IsPunct(size_t k, char c) const {
    return k < code_.size() && C(k).kind == TokenKind::punctuation && C(k).length == 1 &&
           text_[C(k).at] == c;
  }
  bool IsOp(size_t k, std::string_view op) const {
    return k < code_.size() && C(k).kind == TokenKind::op && T(C(k)) == op;
  }
  bool IsAssignment(size_t k) const;
  void Mark(size_t k, SpanKind kind) { C(k).span = int8_t(kind); }
  void MarkWords(size_t from, size_t to, SpanKind kind);
  uint32_t FirstLine() const { return toks_.front().line; }

  std::string_view text_;
  Lang lang_;
  ProgramFacts& facts_;
  LexState lex_;
  std::vector<Tok> toks_;        // the statement's nonblank tokens, comments included
  std::vector<uint32_t> code_;   // indexes in toks_ of its code tokens
  uint16_t statementFlags_ = 0;  // LineFlag bits the statement puts on its first line
  int depth_ = 0;
  std::vector<OpenBlock> open_;
  std::vector<Condition> conditions_;
  bool active_ = true;          // outside the #else branch of an #if
  int32_t routine_ = -1;        // the open procedure, function or method
  int32_t klass_ = -1;          // the open class
  NameId lastClass_ = kNoName;  // the class whose ENDCLASS came last (Harbour methods)
  uint32_t lastCodeLine_ = 0;   // the last line with code before this statement
  uint32_t spansDone_ = 0;      // lines whose firstSpan is set
  bool spaceBefore_ = true;
  bool outsideBlocks_ = true;  // no block was open when the statement began
  bool inlineMethod_ = false;  // inside INLINE METHOD ... ENDMETHOD in a class's body
  bool textMerge_ = false;     // the open TEXT merges << expressions >>
  // The words of the DEFINE word commands a Clipper program's own headers make (DEFINE
  // DATABASE o ... END DATABASE o), upper case, whose END has not come yet.
  std::vector<std::string> ownDefines_;
};

}  // namespace lang
