// What each statement does: a statement's first word (and, for a few, its second) decides
// whether it opens or closes a block, begins a definition, declares names or calls; the walk
// over its other words then finds names, calls and clauses.
#include <algorithm>
#include <string>

#include "lang/reader.h"

namespace lang {

namespace {

bool IsEndOfBlock(Command c) {
  switch (c) {
    case Command::endIf:
    case Command::endDo:
    case Command::endCase:
    case Command::next:
    case Command::endScan:
    case Command::endSequence:
    case Command::endSwitch:
    case Command::endClass:
    case Command::endWith:
    case Command::endTry:
    case Command::endText:
      return true;
    default:
      return false;
  }
}

bool IsAllUpper(std::string_view word) {
  if (word.size() < 2) return false;
  for (char c : word)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = UpperByte(c);
  return upper;
}

bool Is(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperByte(word[i]) != upper[i]) return false;
  return true;
}

bool IsFoxproWord(std::string_view word) {
  return Is(word, "AND") || Is(word, "OR") || Is(word, "NOT") || Is(word, "IN");
}

std::string UpperWord(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = UpperByte(c);
  return upper;
}

}  // namespace

void Reader::Statement() {
  if (code_.empty()) return;
  const Tok& first = C(0);
  if (first.kind == TokenKind::directive) return Directive();
  if (!active_) return InactiveStatement();
  if (first.kind == TokenKind::literal && (facts_.lines[first.line - 1].flags & kLineText)) {
    if (textMerge_) MergedNames(first);  // a line of TEXT ... TEXTMERGE
    return;
  }
  if (first.kind == TokenKind::literal && text_[first.at] == '\\') return MergedNames(first);
  if (first.kind == TokenKind::word) {
    Command command = CommandOf(T(first), lang_);
    if (inlineMethod_) {  // INLINE METHOD ... ENDMETHOD: code inside a class's body
      if (Is(T(first), "ENDMETHOD")) {
        inlineMethod_ = false;
        return Mark(0, SpanKind::keyword);
      }
    } else if (InnermostIs(BlockKind::harbourClass) && command != Command::endClass &&
               command != Command::end) {
      return ClassBody(0);
    }
    if (command != Command::none && !IsAssignment(1) && !IsPunct(1, '[') &&
        !(IsPunct(1, ':') && !C(1).spaceBefore && lang_ == Lang::clipper) && !IsOp(1, "->") &&
        !(IsPunct(1, '.') && !C(1).spaceBefore && IsWord(2)) &&
        !(IsPunct(1, '(') && !C(1).spaceBefore && command != Command::ifCmd &&
          command != Command::elseIf && command != Command::caseCmd &&
          command != Command::whileCmd && command != Command::returnCmd &&
          command != Command::doCmd && command != Command::switchCmd) &&
        !(command == Command::ifCmd && IsInlineIf(0)))
      return CommandStatement(command, 0);
    if (lang_ == Lang::clipper && Abbreviates(T(first), "DEFAULT") && code_.size() == 1) {
      Mark(0, SpanKind::keyword);  // xHarbour's SWITCH ... DEFAULT
      return Middle();
    }
    if (lang_ == Lang::clipper && Abbreviates(T(first), "DEFAULT") &&
        (IsWord(1) || IsPunct(1, ':')) && !IsAssignment(1))
      return DefaultStatement();
    if (lang_ == Lang::clipper && (Is(T(first), "DLL") || Is(T(first), "DLL32")) && DllFunction())
      return;
    if (command == Command::none && code_.size() > 1 && !IsAssignment(1) && !IsPunct(1, '(') &&
        !IsPunct(1, '[') && !IsPunct(1, ':') && !IsPunct(1, '.') && !IsOp(1, "->") &&
        C(1).kind != TokenKind::op) {
      Mark(0, SpanKind::keyword);  // a command of the program's own (#command)
      return Walk(1, code_.size(), WalkRules{.command = true, .userCommand = true});
    }
    if (klass_ >= 0 && routine_ < 0 && lang_ == Lang::foxpro && IsAssignment(1)) {
      AddMember(0);  // a property of the class
      return Walk(1, code_.size(), WalkRules{});
    }
    return Walk(0, code_.size(), WalkRules{});
  }
  if (first.kind == TokenKind::punctuation && text_[first.at] == '?')
    return Walk(1, code_.size(), WalkRules{});
  if (first.kind == TokenKind::punctuation && text_[first.at] == '@')  // FiveWin: @ r,c BUTTON
    return Walk(
        1, code_.size(),
        WalkRules{.command = true, .operandFirst = true, .userCommand = lang_ == Lang::clipper});
  if (first.kind == TokenKind::macro) {
    AddCall(0, CallKind::dynamic, kNoName, false, false);
    AddMacroRef(0);
    return Walk(1, code_.size(), WalkRules{.command = true});
  }
  if (first.kind == TokenKind::op && T(first) == "!") return;  // ! runs a system command
  Walk(0, code_.size(), WalkRules{});
}

// END alone, or END IF, END CASE, ...: not END WINDOW or END PRINTER, the ends of commands
// a program defines for itself.
bool Reader::EndsBlock(size_t k) const {
  if (!IsWord(k)) return true;
  static constexpr std::string_view kBlocks[] = {
      "IF",  "CASE",  "SEQUENCE", "WHILE", "DO",   "FOR",    "SWITCH",  "CLASS", "WITH",
      "TRY", "BEGIN", "OBJECT",   "SCAN",  "TEXT", "DEFINE", "FOREACH", "CREATE"};
  for (std::string_view word : kBlocks)
    if (Abbreviates(CT(k), word)) return true;
  // END DATABASE after DEFINE DATABASE ends that command, wherever it stands.
  for (const std::string& word : ownDefines_)
    if (Is(CT(k), word)) return false;
  // Harbour's END takes any word after it (END ID closes an IF), but END DATABASE may end a
  // command of the program's own: an END that stands where the block began closes it.
  return lang_ == Lang::clipper && !open_.empty() &&
         open_.back().indent == Indentation(toks_.front());
}

// A statement in the #else branch of an #if: text, except that the routines it defines are
// indexed (a program often defines one routine two ways).
void Reader::InactiveStatement() {
  Command command = IsWord(0) ? CommandOf(CT(0), lang_) : Command::none;
  bool defines =
      command == Command::procedure || command == Command::function ||
      (IsWord(1) &&
       (command == Command::staticCmd || command == Command::init || command == Command::exitCmd) &&
       (CommandOf(CT(1), lang_) == Command::procedure ||
        CommandOf(CT(1), lang_) == Command::function));
  // METHOD name(...) CLASS cls: a method's body, not its declaration in the class.
  if (command == Command::method && IsWord(1))
    for (size_t i = 2; i + 1 < code_.size() && !defines; ++i)
      defines = IsWord(i) && Is(CT(i), "CLASS") && IsWord(i + 1);
  if (defines && !IsAssignment(1)) return CommandStatement(command, 0);
  for (Tok& t : toks_) t.span = int8_t(SpanKind::comment);
}

// DEFAULT x TO 1, y := 2 (Harbour's common.ch): each name takes a value if it has none.
void Reader::DefaultStatement() {
  Mark(0, SpanKind::keyword);
  size_t end = code_.size();
  for (size_t i = 1; i < end;) {
    if (IsWord(i))
      AddRef(i, Declared::no, true, false);
    else if (IsPunct(i, ':') || IsPunct(i, '(')) {  // ::nSize TO 0
      Walk(i, i + 2 <= end ? i + 2 : end, WalkRules{});
      ++i;
    }
    size_t value = i + 1;
    if (value < end && IsWord(value) && Is(CT(value), "TO")) Mark(value, SpanKind::keyword);
    size_t next = value;
    for (int depth = 0; next < end; ++next) {
      if (C(next).kind != TokenKind::punctuation) continue;
      char c = text_[C(next).at];
      if (c == '(' || c == '[' || c == '{')
        ++depth;
      else if (c == ')' || c == ']' || c == '}')
        --depth;
      else if (c == ',' && depth == 0)
        break;
    }
    Walk(value, next, WalkRules{});
    i = next + 1;
  }
}

// The names inside << >> of a FoxPro text that merges expressions (the lines of TEXT ...
// TEXTMERGE, and the lines that begin with a backslash): uses of variables and members, with
// their places; the line stays one literal.
void Reader::MergedNames(const Tok& line) {
  std::string_view text = T(line);
  for (size_t open = text.find("<<"); open != std::string_view::npos;
       open = text.find("<<", open)) {
    size_t close = text.find(">>", open + 2);
    if (close == std::string_view::npos) close = text.size();
    for (size_t i = open + 2; i < close;) {
      unsigned char c = text[i];
      if (c == '"' || c == '\'' || c == '[') {  // a literal inside the expression
        size_t end = text.find(c == '[' ? ']' : char(c), i + 1);
        i = end == std::string_view::npos || end > close ? close : end + 1;
        continue;
      }
      if (!IsNameStart(c)) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < close && IsNameByte(text[end])) ++end;
      std::string_view word = text.substr(i, end - i);
      bool afterDot = i > 0 && text[i - 1] == '.';
      bool isMemvar = afterDot && i >= 2 && (text[i - 2] == 'm' || text[i - 2] == 'M') &&
                      (i == 2 || !IsNameByte(text[i - 3]));
      bool call = end < close && text[end] == '(';
      bool prefix = end < close && text[end] == '.' && (word == "m" || word == "M");
      bool keyword =
          Is(word, "THIS") || Is(word, "THISFORM") || Is(word, "THISFORMSET") || IsFoxproWord(word);
      if (!call && !prefix && !keyword) {
        NameRef ref;
        ref.name = facts_.names.Intern(word);
        ref.line = line.line;
        ref.column = line.column + uint32_t(i);
        ref.definition = RefDefinition();
        ref.outsideBlocks = outsideBlocks_;
        ref.viaMemvar = isMemvar;
        (afterDot && !isMemvar ? facts_.members : facts_.refs).push_back(ref);
      }
      i = end;
    }
    open = close;
  }
}

// IF( a, b, c ) as a whole statement: Clipper's inline IF called for its effect.
bool Reader::IsInlineIf(size_t k) const {
  if (lang_ != Lang::clipper || !IsPunct(k + 1, '(')) return false;
  size_t close = MatchingClose(k + 1);
  if (close + 1 != code_.size()) return false;
  int depth = 0, commas = 0;
  for (size_t i = k + 2; i < close; ++i) {
    if (C(i).kind != TokenKind::punctuation) continue;
    char c = text_[C(i).at];
    if (c == '(' || c == '[' || c == '{')
      ++depth;
    else if (c == ')' || c == ']' || c == '}')
      --depth;
    else if (c == ',' && depth == 0)
      ++commas;
  }
  return commas == 2;
}

void Reader::Directive() {
  for (Tok& t : toks_)
    if (t.kind == TokenKind::directive) t.span = int8_t(SpanKind::directive);
  std::string_view head = T(C(0)).substr(1);
  while (!head.empty() && (head[0] == ' ' || head[0] == '\t')) head.remove_prefix(1);
  bool parentActive = conditions_.empty() || conditions_.back().parentActive;
  if (Is(head, "IFDEF") || Is(head, "IFNDEF") || Is(head, "IF")) {
    std::string_view rest = code_.size() > 1 ? T(C(1)) : std::string_view();
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
    bool active = !(Is(head, "IF") && rest.starts_with("0") &&
                    (rest.size() == 1 || rest[1] == ' ' || rest[1] == '\t'));
    conditions_.push_back(Condition{active_, active});
    active_ = active_ && active;
  } else if ((Is(head, "ELSE") || Is(head, "ELIF")) && !conditions_.empty()) {
    Condition& c = conditions_.back();
    active_ = c.parentActive && !c.branchActive;
    c.branchActive = true;
  } else if (Is(head, "ENDIF") && !conditions_.empty()) {
    active_ = conditions_.back().parentActive;
    conditions_.pop_back();
  } else if (Is(head, "INCLUDE") && active_ && code_.size() > 1) {
    const Tok& file = C(1);
    if (file.kind == TokenKind::literal && file.length >= 2) {
      Tok inner = file;
      inner.at += 1, inner.column += 1, inner.length -= 2;
      if (T(file).back() != T(file).front()) inner.length += 1;  // no closing quote
      Call call;
      call.target = facts_.names.Intern(T(inner));
      call.place = Place{inner.line, inner.column, inner.length};
      call.definition = CurrentDefinition();
      call.kind = CallKind::include;
      facts_.calls.push_back(call);
    }
  }
  (void)parentActive;
}

void Reader::CommandStatement(Command command, size_t k) {
  Mark(k, SpanKind::keyword);
  size_t end = code_.size();
  bool inHarbourClass = InnermostIs(BlockKind::harbourClass) && !inlineMethod_;
  if (inHarbourClass && command != Command::endClass && command != Command::end &&
      command != Command::classCmd)
    return ClassBody(k);
  switch (command) {
    case Command::ifCmd:
      Open(BlockKind::ifBlock);
      return Walk(k + 1, end, WalkRules{});
    case Command::elseIf:
    case Command::caseCmd:
      Middle();
      return Walk(k + 1, end, WalkRules{});
    case Command::elseCmd:
    case Command::otherwise:
    case Command::always:
    case Command::finallyCmd:
      Middle();
      return Walk(k + 1, end, WalkRules{});
    case Command::recover:
    case Command::catchCmd:
      Middle();
      return Walk(k + 1, end, WalkRules{.command = true, .assignAfterTo = true});
    case Command::doCmd:
      return DoStatement(k);
    case Command::forCmd:
      return ForStatement(k);
    case Command::whileCmd:
      Open(BlockKind::whileLoop);
      return Walk(k + 1, end, WalkRules{});
    case Command::scan:
      Open(BlockKind::scan);
      return Walk(k + 1, end, WalkRules{.command = true});
    case Command::switchCmd:
      Open(BlockKind::switchBlock);
      return Walk(k + 1, end, WalkRules{});
    case Command::tryCmd:
      Open(BlockKind::tryBlock);
      return;
    case Command::text:
      textMerge_ = false;
      for (size_t i = k + 1; i < end; ++i) textMerge_ = textMerge_ || Is(CT(i), "TEXTMERGE");
      Open(BlockKind::text);
      return Walk(k + 1, end, WalkRules{.command = true, .assignAfterTo = true});
    case Command::printjob:
      Open(BlockKind::printjob);
      return;
    case Command::begin:
      if (lang_ == Lang::clipper && IsWord(k + 1) && Is(CT(k + 1), "CLASS")) {
        Mark(k + 1, SpanKind::keyword);
        return ClassStatement(k, k + 2);
      }
      if (lang_ == Lang::clipper && k + 1 == end) return Open(BlockKind::sequence);
      if (IsWord(k + 1) && Abbreviates(CT(k + 1), "SEQUENCE")) {
        Mark(k + 1, SpanKind::keyword);
        Open(BlockKind::sequence);
        return Walk(k + 2, end, WalkRules{.command = true});
      }
      return ObjectStatement(k);  // BEGIN TRANSACTION, BEGIN GROUP
    case Command::with:
      if (k + 1 == end) return;
      if (IsWord(k + 1) && Is(CT(k + 1), "OBJECT")) Mark(++k, SpanKind::keyword);
      Open(BlockKind::with);
      return Walk(k + 1, end, WalkRules{});
    case Command::end:
      if (!EndsBlock(k + 1)) {  // END TRANSACTION, END WINDOW w
        auto own = std::find_if(ownDefines_.begin(), ownDefines_.end(),
                                [&](const std::string& word) { return Is(CT(k + 1), word); });
        if (own != ownDefines_.end()) ownDefines_.erase(own);
        return ObjectStatement(k);
      }
      Close();
      return MarkWords(k + 1, end, SpanKind::keyword);
    case Command::endIf:
    case Command::endDo:
    case Command::endCase:
    case Command::endFor:
    case Command::next:
    case Command::endScan:
    case Command::endSequence:
    case Command::endSwitch:
    case Command::endClass:
    case Command::endWith:
    case Command::endTry:
    case Command::endText:
    case Command::endPrintjob:
    case Command::endDefine:
    case Command::endProc:
    case Command::endFunc:
      return EndWord(command, k);
    case Command::procedure:
      return DefinitionStatement(k, k, DefinitionKind::procedure, false);
    case Command::function:
      return DefinitionStatement(k, k, DefinitionKind::function, false);
    case Command::staticCmd:
    case Command::init:
    case Command::exitCmd:
    case Command::protectedCmd:
    case Command::hidden:
      if (IsWord(k + 1)) {
        Command next = CommandOf(CT(k + 1), lang_);
        bool isStatic = command == Command::staticCmd || command == Command::protectedCmd ||
                        command == Command::hidden;
        if (next == Command::procedure)
          return DefinitionStatement(k, k + 1, DefinitionKind::procedure, isStatic);
        if (next == Command::function)
          return DefinitionStatement(k, k + 1, DefinitionKind::function, isStatic);
      }
      if (command == Command::staticCmd) return Declarations(k + 1, end, Declared::staticVar);
      if (command == Command::exitCmd || command == Command::init) return;
      return Walk(k + 1, end, WalkRules{});
    case Command::method:
      return MethodStatement(k);
    case Command::classCmd:
      if (klass_ >= 0 && inHarbourClass) return ClassBody(k);
      return ClassStatement(k, k + 1);
    case Command::create:
      if (lang_ == Lang::foxpro && IsSql(k)) return SqlStatement(k);  // CREATE CURSOR c (...)
      if (lang_ == Lang::clipper && IsWord(k + 1) && Is(CT(k + 1), "CLASS")) {
        Mark(k + 1, SpanKind::keyword);
        return ClassStatement(k, k + 2);
      }
      return Walk(k + 1, end, WalkRules{.command = true});
    case Command::define:
      if (lang_ == Lang::foxpro && IsWord(k + 1) && Abbreviates(CT(k + 1), "CLASS"))
        return FoxClassStatement(k);
      if (lang_ == Lang::clipper && IsWord(k + 1) && ownDefines_.size() < 16)
        ownDefines_.push_back(UpperWord(CT(k + 1)));
      return ObjectStatement(k);
    case Command::parameters:
    case Command::lparameters:
      return Declarations(k + 1, end, Declared::parameter);
    case Command::privateCmd:
      return Declarations(k + 1, end, Declared::privateVar);
    case Command::publicCmd:
      return Declarations(k + 1, end, Declared::publicVar);
    case Command::local:
      return Declarations(k + 1, end, Declared::local);
    case Command::memvar:
      return Declarations(k + 1, end, Declared::memvar);
    case Command::field:
      if (lang_ == Lang::clipper && IsWord(k + 1) && k + 2 < end && !IsPunct(k + 2, ',') &&
          !(IsWord(k + 2) && Is(CT(k + 2), "IN"))) {
        // FIELD NAME "x" TYPE "C" ...: a command a program defines, no declaration
        return Walk(k + 1, end, WalkRules{.command = true, .userCommand = true});
      }
      return Declarations(k + 1, end, Declared::field);
    case Command::dimension:
      return Declarations(k + 1, end, Declared::array);
    case Command::declare:
      return DeclareStatement(k);
    case Command::external:
      return ExternalStatement(k, DeclarationKind::external);
    case Command::request:
    case Command::announce:
      return ExternalStatement(k, DeclarationKind::request);
    case Command::release:
      return ReleaseStatement(k);
    case Command::store:
      return Walk(k + 1, end,
                  WalkRules{.command = true, .operandFirst = true, .assignAfterTo = true});
    case Command::set:
      return SetStatement(k);
    case Command::returnCmd:
      if (IsWord(k + 1) && Is(CT(k + 1), "TO")) return MarkWords(k + 1, end, SpanKind::keyword);
      return Walk(k + 1, end, WalkRules{});
    case Command::accept:
    case Command::input:
    case Command::wait:
    case Command::sum:
    case Command::average:
    case Command::calculate:
    case Command::count:
      return Walk(k + 1, end, WalkRules{.command = true, .assignAfterTo = true});
    case Command::replace:
      return Walk(k + 1, end, WalkRules{.command = true, .replace = true});
    case Command::on:
      return OnStatement(k);
    case Command::run:
      if (IsPunct(k + 1, '(')) return Walk(k + 1, end, WalkRules{});
      return MarkWords(k + 1, end, SpanKind::literal);  // a command line for the system
    default:
      if (Abbreviates(CT(k), "ACTIVATE") || Abbreviates(CT(k), "DEACTIVATE") ||
          Abbreviates(CT(k), "MODIFY"))
        return ObjectStatement(k);
      if (Abbreviates(CT(k), "CLEAR") || Abbreviates(CT(k), "CLOSE"))
        return MarkWords(k + 1, end, SpanKind::keyword);  // CLEAR GETS, CLOSE DATABASES
      if (lang_ == Lang::foxpro && IsSql(k)) return SqlStatement(k);
      return Walk(k + 1, end, WalkRules{.command = true});
  }
}

void Reader::DoStatement(size_t k) {
  size_t end = code_.size();
  if (k + 1 >= end) return;
  if (IsWord(k + 1) && Abbreviates(CT(k + 1), "WHILE")) {
    Mark(k + 1, SpanKind::keyword);
    Open(BlockKind::doWhile);
    return Walk(k + 2, end, WalkRules{});
  }
  if (IsWord(k + 1) && Is(CT(k + 1), "CASE")) {
    Mark(k + 1, SpanKind::keyword);
    Open(BlockKind::doCase);
    return;
  }
  // DO FORM name, and DO FORM (expression) with a blank before its parenthesis; FORM( glued
  // to its parenthesis is left to the rule below.
  if (lang_ == Lang::foxpro && IsWord(k + 1) && Is(CT(k + 1), "FORM") && k + 2 < end &&
      !(IsPunct(k + 2, '(') && !C(k + 2).spaceBefore)) {
    Mark(k + 1, SpanKind::keyword);
    if (C(k + 2).kind == TokenKind::word) {
      size_t run = GluedRunEnd(k + 2);
      AddCall(k + 2, CallKind::form, kNoName, false, false);
      facts_.calls.back().place.length = uint32_t(C(run - 1).at + C(run - 1).length - C(k + 2).at);
      facts_.calls.back().target =
          facts_.names.Intern(text_.substr(C(k + 2).at, facts_.calls.back().place.length));
      for (size_t i = k + 2; i < run; ++i) Mark(i, SpanKind::name);
      return Walk(run, end, WalkRules{.command = true});
    }
    AddCall(k + 2, CallKind::dynamic, kNoName, false, false);
    return Walk(k + 2, end, WalkRules{.command = true});
  }
  if (IsPunct(k + 1, '(') || C(k + 1).kind == TokenKind::macro) {
    AddCall(k + 1, CallKind::dynamic, kNoName, false, false);
    return Walk(k + 1, end, WalkRules{.command = true});
  }
  if (C(k + 1).kind != TokenKind::word && C(k + 1).kind != TokenKind::literal &&
      C(k + 1).kind != TokenKind::number)
    return Walk(k + 1, end, WalkRules{.command = true});
  size_t run = GluedRunEnd(k + 1);
  const Tok& first = C(k + 1);
  std::string_view target = text_.substr(first.at, C(run - 1).at + C(run - 1).length - first.at);
  bool isFile = target.find_first_of(".\\/:") != std::string_view::npos;
  // DO a.b + "X.FXP", and FoxPro's DO EVALUATE(cName): the name is an expression's value.
  const bool glued = run < end && IsPunct(run, '(') && !C(run).spaceBefore;
  if (run < end &&
      (C(run).kind == TokenKind::op || IsPunct(run, '.') || (glued && lang_ == Lang::foxpro))) {
    AddCall(k + 1, CallKind::dynamic, kNoName, false, false);
    return Walk(k + 1, end, WalkRules{.command = true});
  }
  bool withArguments = false;
  for (size_t i = run; i < end; ++i)
    if (IsWord(i) && Is(CT(i), "WITH")) withArguments = true;
  AddCall(k + 1, isFile ? CallKind::file : CallKind::program, facts_.names.Intern(target), false,
          withArguments);
  facts_.calls.back().place.length = uint32_t(target.size());
  for (size_t i = k + 1; i < run; ++i) Mark(i, SpanKind::name);
  Walk(run, end, WalkRules{.command = true});
}

// DEFINE WINDOW w FROM ..., ACTIVATE POPUP p: the object's name is no variable.
void Reader::ObjectStatement(size_t k) {
  size_t end = code_.size();
  WalkRules rules{.command = true, .userCommand = lang_ == Lang::clipper};  // FiveWin, HMG
  if (IsWord(k + 1) && IsWord(k + 2) && !IsPunct(k + 3, '(') &&
      !(rules.userCommand && IsAllUpper(CT(k + 2)))) {  // REDEFINE SAY PROMPT: no object name
    Mark(k + 1, SpanKind::keyword);
    Mark(k + 2, SpanKind::name);  // DEFINE WINDOW w: the object's name
    return Walk(k + 3, end, rules);
  }
  if (IsWord(k + 1) && !IsPunct(k + 2, '(') && !IsAssignment(k + 2)) {
    Mark(k + 1, SpanKind::keyword);
    return Walk(k + 2, end, rules);
  }
  Walk(k + 1, end, rules);
}

// SELECT ... FROM, INSERT INTO, UPDATE ... SET, DELETE FROM: FoxPro's SQL.
bool Reader::IsSql(size_t k) const {
  std::string_view word = CT(k);
  auto has = [&](std::string_view clause) {
    for (size_t i = k + 1; i < code_.size(); ++i)
      if (IsWord(i) && Is(CT(i), clause)) return true;
    return false;
  };
  if (Abbreviates(word, "SELECT")) return has("FROM");
  if (Is(word, "INSERT")) return IsWord(k + 1) && Is(CT(k + 1), "INTO");
  if (Is(word, "UPDATE")) return has("SET");
  if (Abbreviates(word, "DELETE")) return IsWord(k + 1) && Is(CT(k + 1), "FROM");
  if (Is(word, "ALTER") || Is(word, "CREATE"))
    return IsWord(k + 1) && (Is(CT(k + 1), "TABLE") || Is(CT(k + 1), "CURSOR"));
  return false;
}

// The words of SQL that are keywords; the others name fields, tables and aliases. Columns in
// CREATE TABLE (name C(10), ...) are declared, not used.
void Reader::SqlStatement(size_t k) {
  static constexpr std::string_view kSql[] = {
      "FROM",      "WHERE",  "INTO",     "CURSOR",    "ORDER",   "BY",         "GROUP",
      "HAVING",    "AS",     "JOIN",     "INNER",     "LEFT",    "RIGHT",      "OUTER",
      "FULL",      "ON",     "DISTINCT", "TOP",       "UNION",   "ALL",        "NOFILTER",
      "READWRITE", "TABLE",  "DBF",      "ARRAY",     "ASC",     "DESC",       "NOCONSOLE",
      "PLAIN",     "NOWAIT", "IN",       "AND",       "OR",      "NOT",        "LIKE",
      "BETWEEN",   "IS",     "NULL",     "TO",        "PRINTER", "FILE",       "ADDITIVE",
      "VALUES",    "SET",    "ADD",      "ALTER",     "DROP",    "COLUMN",     "FREE",
      "PERCENT",   "ESCAPE", "EXISTS",   "ANY",       "SOME",    "MEMVAR",     "NAME",
      "PRIMARY",   "KEY",    "UNIQUE",   "CHECK",     "DEFAULT", "REFERENCES", "TAG",
      "NOCPTRANS", "SCREEN", "WITH",     "BUFFERING", "NOUPDATE"};
  Mark(k, SpanKind::keyword);
  bool columns = Is(CT(k), "CREATE") || Is(CT(k), "ALTER");
  bool tableDue = Is(CT(k), "UPDATE");  // a table or cursor name, no variable
  bool inTables = tableDue;             // FROM a, b
  for (size_t i = k + 1; i < code_.size(); ++i) {
    if (!IsWord(i)) {
      if (IsPunct(i, ',') && inTables)
        tableDue = true;
      else if (!IsPunct(i, '.'))
        tableDue = inTables = false;
      continue;
    }
    bool keyword = false;
    for (std::string_view w : kSql) keyword = keyword || Is(CT(i), w);
    if (keyword && !IsPunct(i + 1, '(')) {
      Mark(i, SpanKind::keyword);
      tableDue = inTables = Is(CT(i), "FROM") || Is(CT(i), "JOIN") || Is(CT(i), "INTO") ||
                            Is(CT(i), "CURSOR") || Is(CT(i), "TABLE") || Is(CT(i), "DBF");
    } else if (IsPunct(i + 1, '.') && !C(i + 1).spaceBefore) {
      Mark(i, SpanKind::name);  // c.name: the alias of a table
    } else if (tableDue && !IsPunct(i + 1, '(')) {
      Mark(i, SpanKind::name);  // FROM customer c: the table and its alias
      tableDue = IsWord(i + 1);
    } else if (columns) {
      Mark(i, SpanKind::name);  // a table, column or type of CREATE TABLE
    } else {
      WalkRules rules;
      WalkState state;
      state.first = k;
      WalkWord(i, rules, state);
    }
  }
}

// ON ERROR DO x, ON KEY LABEL F1 DO y, ON ESCAPE ...: the statement after the event.
void Reader::OnStatement(size_t k) {
  size_t end = code_.size();
  for (size_t j = k + 1; j < end; ++j) {
    if (!IsWord(j) || CommandOf(CT(j), lang_) != Command::doCmd) continue;
    MarkWords(k + 1, j, SpanKind::keyword);
    Mark(j, SpanKind::keyword);
    return DoStatement(j);
  }
  for (size_t j = k + 1; j < end; ++j)
    if (IsWord(j) && CommandOf(CT(j), lang_) != Command::none && !IsPunct(j + 1, '('))
      Mark(j, SpanKind::keyword);
  Walk(k + 1, end, WalkRules{.command = true});
}

void Reader::ForStatement(size_t k) {
  size_t end = code_.size();
  if (IsWord(k + 1) && Is(CT(k + 1), "EACH")) {
    Mark(k + 1, SpanKind::keyword);
    Open(BlockKind::forEach);
    return Walk(k + 2, end, WalkRules{.command = true, .operandFirst = true, .assignFirst = true});
  }
  Open(BlockKind::forLoop);
  Walk(k + 1, end, WalkRules{.command = true, .operandFirst = true, .assignFirst = true});
}

// ENDIF, ENDDO, NEXT, ... and the words that stand for two: ENDF is ENDFOR in a FOR loop and
// ENDFUNC elsewhere, ENDP ENDPRINTJOB or ENDPROC, ENDD ENDDO or ENDDEFINE.
void Reader::EndWord(Command command, size_t k) {
  std::string_view word = CT(k);
  bool foxpro = lang_ == Lang::foxpro;
  if (foxpro && Abbreviates(word, "ENDFUNC") &&
      !(Abbreviates(word, "ENDFOR") &&
        (InnermostIs(BlockKind::forLoop) || InnermostIs(BlockKind::forEach))))
    return EndRoutine(FirstLine());
  if (foxpro && Abbreviates(word, "ENDPROC") &&
      !(Abbreviates(word, "ENDPRINTJOB") && InnermostIs(BlockKind::printjob)))
    return EndRoutine(FirstLine());
  if (command == Command::endDefine ||
      (foxpro && Abbreviates(word, "ENDDEFINE") && InnermostIs(BlockKind::defineClass))) {
    EndRoutine(lastCodeLine_);
    return Close();
  }
  if (command == Command::endProc || command == Command::endFunc) return EndRoutine(FirstLine());
  if (command == Command::endClass) EndRoutine(lastCodeLine_);
  Close();
  if (command == Command::next) Walk(k + 1, code_.size(), WalkRules{});
  (void)IsEndOfBlock;
}

// PROCEDURE name, FUNCTION name(a, b), with any prefix from `prefix` on.
void Reader::DefinitionStatement(size_t prefix, size_t k, DefinitionKind kind, bool isStatic) {
  for (size_t i = prefix; i <= k; ++i) Mark(i, SpanKind::keyword);
  if (!IsWord(k + 1)) return;
  size_t nameEnd = k + 2;
  if (lang_ == Lang::foxpro)  // PROCEDURE cmdOk.Click
    while (IsPunct(nameEnd, '.') && !C(nameEnd).spaceBefore && IsWord(nameEnd + 1) &&
           !C(nameEnd + 1).spaceBefore)
      nameEnd += 2;
  NameId className = kNoName;
  if (klass_ >= 0 && lang_ == Lang::foxpro && InnermostIs(BlockKind::defineClass)) {
    kind = DefinitionKind::method;
    className = facts_.definitions[klass_].name;
  }
  routine_ = BeginDefinition(k + 1, nameEnd, kind, className);
  facts_.definitions[routine_].isStatic = isStatic;
  size_t after = nameEnd;
  if (IsPunct(after, '(')) Parameters(after, after);
  if (IsWord(after) && Is(CT(after), "AS") && IsWord(after + 1)) {  // FUNCTION f AS String
    Mark(after++, SpanKind::keyword);
    Mark(after++, SpanKind::keyword);
  }
  Walk(after, code_.size(), WalkRules{.command = true});
}

// FiveWin's DLL [STATIC] FUNCTION f(h AS WORD) AS LONG PASCAL LIB "x.dll" (and DLL32): a
// function of a DLL, defined by this one line; after its parameters come the result's type,
// the calling convention and the library, no names.
bool Reader::DllFunction() {
  size_t k = 1;
  const bool isStatic = IsWord(k) && Is(CT(k), "STATIC");
  if (isStatic) ++k;
  if (!IsWord(k) || CommandOf(CT(k), lang_) != Command::function || !IsWord(k + 1)) return false;
  MarkWords(0, k + 1, SpanKind::keyword);
  routine_ = BeginDefinition(k + 1, k + 2, DefinitionKind::function, kNoName);
  facts_.definitions[routine_].isStatic = isStatic;
  size_t after = k + 2;
  if (IsPunct(after, '(')) Parameters(after, after);
  MarkWords(after, code_.size(), SpanKind::keyword);
  return true;
}

// RELEASE PROCEDURE a, b and RELEASE CLASSLIB c (FoxPro) name files to let go of, no
// variables; they load nothing. Other RELEASEs name variables.
void Reader::ReleaseStatement(size_t k) {
  const size_t end = code_.size();
  if (lang_ == Lang::foxpro && IsWord(k + 1) && k + 2 < end && !IsPunct(k + 2, '(') &&
      !IsPunct(k + 2, '[') &&
      (Abbreviates(CT(k + 1), "PROCEDURE") || Abbreviates(CT(k + 1), "CLASSLIB") ||
       Abbreviates(CT(k + 1), "LIBRARY"))) {
    Mark(k + 1, SpanKind::keyword);
    for (size_t i = k + 2; i < end; ++i)
      if (IsWord(i))
        Mark(i, ClauseOf(CT(i), lang_) == Clause::none ? SpanKind::name : SpanKind::keyword);
    return;
  }
  Walk(k + 1, end, WalkRules{.command = true});
}

// CLASS name [FROM parent], CREATE CLASS name: a Harbour class up to its ENDCLASS.
void Reader::ClassStatement(size_t k, size_t nameIndex) {
  Mark(k, SpanKind::keyword);
  if (!IsWord(nameIndex)) return;
  NameId parent = kNoName;
  for (size_t i = nameIndex + 1; i < code_.size(); ++i) {
    if (!IsWord(i)) continue;
    if ((Is(CT(i), "FROM") || Is(CT(i), "INHERIT")) && IsWord(i + 1)) {
      Mark(i, SpanKind::keyword);
      parent = facts_.names.Intern(CT(i + 1));
      Mark(++i, SpanKind::name);
    } else {
      Mark(i, SpanKind::keyword);
    }
  }
  klass_ = BeginDefinition(nameIndex, nameIndex + 1, DefinitionKind::klass, parent);
  Open(BlockKind::harbourClass);
}

// A declaration inside CLASS ... ENDCLASS: DATA, VAR, METHOD, ACCESS, ... The declared names
// are members; no code runs here.
void Reader::ClassBody(size_t k) {
  Mark(k, SpanKind::keyword);
  if (Is(CT(k), "INLINE") && IsWord(k + 1) && Is(CT(k + 1), "METHOD") && k + 3 >= code_.size())
    inlineMethod_ = true;  // its code follows, up to ENDMETHOD
  else if (Is(CT(k), "INLINE") && IsWord(k + 1) && Is(CT(k + 1), "METHOD") && IsPunct(k + 3, '(') &&
           MatchingClose(k + 3) + 1 >= code_.size())
    inlineMethod_ = true;
  bool nameDue = true;
  size_t first = k + 1;  // the declared name: INLINE METHOD New, EXPORTED VAR x
  static constexpr std::string_view kDeclares[] = {
      "METHOD",  "DATA",      "VAR",      "ACCESS",      "ASSIGN",
      "MESSAGE", "CLASSDATA", "CLASSVAR", "CLASSMETHOD", "CLASS"};
  while (IsWord(first) && std::find(std::begin(kDeclares), std::end(kDeclares),
                                    std::string(Upper(CT(first)))) != std::end(kDeclares))
    Mark(first++, SpanKind::keyword);
  for (size_t i = first; i < code_.size(); ++i) {
    if (IsPunct(i, '(') || IsPunct(i, '{') || IsPunct(i, '[')) {
      size_t close = MatchingClose(i);
      i = close < code_.size() ? close : code_.size();
      continue;
    }
    if (IsPunct(i, ',')) nameDue = true;
    if (!IsWord(i)) continue;
    if (nameDue && (i == first || ClauseOf(CT(i), lang_) == Clause::none)) {
      AddMember(i);
      nameDue = false;
    } else {
      Mark(i, SpanKind::keyword);
      if (Is(CT(i), "INLINE") || Is(CT(i), "INIT")) break;  // code or a value: no declarations
    }
  }
}

// METHOD name(...) CLASS cls outside a class's body: the method's code.
void Reader::MethodStatement(size_t k) {
  if (!IsWord(k + 1)) return;
  NameId className = lastClass_;
  for (size_t i = k + 2; i < code_.size(); ++i)
    if (IsWord(i) && Is(CT(i), "CLASS") && IsWord(i + 1))
      className = facts_.names.Intern(CT(i + 1));
  routine_ = BeginDefinition(k + 1, k + 2, DefinitionKind::method, className);
  size_t after = k + 2;
  if (IsPunct(after, '(')) Parameters(after, after);
  for (size_t i = after; i < code_.size(); ++i)
    if (IsWord(i)) Mark(i, SpanKind::keyword);
  for (size_t i = after; i + 1 < code_.size(); ++i)
    if (IsWord(i) && Is(CT(i), "CLASS") && IsWord(i + 1)) Mark(i + 1, SpanKind::name);
}

// DEFINE CLASS name AS parent: a FoxPro class up to its ENDDEFINE.
void Reader::FoxClassStatement(size_t k) {
  Mark(k, SpanKind::keyword);
  Mark(k + 1, SpanKind::keyword);
  if (!IsWord(k + 2)) return;
  NameId parent = kNoName;
  for (size_t i = k + 3; i < code_.size(); ++i) {
    if (!IsWord(i)) continue;
    Mark(i, SpanKind::keyword);
    if (Is(CT(i), "AS") && IsWord(i + 1)) {
      parent = facts_.names.Intern(CT(i + 1));
      Mark(++i, SpanKind::name);
    } else if (Is(CT(i), "OF") && i + 1 < code_.size()) {
      Mark(++i, SpanKind::name);
    }
  }
  klass_ = BeginDefinition(k + 2, k + 3, DefinitionKind::klass, parent);
  Open(BlockKind::defineClass);
}

// SET option ...: SET PROCEDURE TO names files; SET COLOR TO holds colours, no names.
void Reader::SetStatement(size_t k) {
  size_t end = code_.size();
  if (!IsWord(k + 1)) return Walk(k + 1, end, WalkRules{.command = true});
  Mark(k + 1, SpanKind::keyword);
  std::string_view option = CT(k + 1);
  if (Abbreviates(option, "COLOR") || Abbreviates(option, "COLOUR"))
    return MarkWords(k + 2, end, SpanKind::keyword);
  if (Is(option, "KEY")) {                    // SET KEY 28 TO Help: the routine the key calls
    for (size_t i = k + 3; i + 1 < end; ++i)  // FoxPro's SET KEY TO is an index range
      if (IsWord(i) && Is(CT(i), "TO") && IsWord(i + 1) && !IsPunct(i + 2, '(')) {
        Walk(k + 2, i, WalkRules{});
        Mark(i, SpanKind::keyword);
        Mark(i + 1, SpanKind::name);
        return AddCall(i + 1, CallKind::program, facts_.names.Intern(CT(i + 1)), false, false);
      }
  }
  // SET TALK OFF, SET STATUS BAR ON: the switch at the end is no name.
  if (end > k + 2 && IsWord(end - 1) && (Is(CT(end - 1), "ON") || Is(CT(end - 1), "OFF"))) {
    Mark(end - 1, SpanKind::keyword);
    --end;
  }
  if (!Abbreviates(option, "PROCEDURE") || !IsWord(k + 2) || !Is(CT(k + 2), "TO"))
    return Walk(k + 2, end, WalkRules{.command = true});
  Mark(k + 2, SpanKind::keyword);
  for (size_t i = k + 3; i < end;) {
    if (IsPunct(i, ',')) {
      ++i;
      continue;
    }
    if (IsWord(i) && ClauseOf(CT(i), lang_) != Clause::none && i > k + 3) {
      Mark(i++, SpanKind::keyword);
      continue;
    }
    if (C(i).kind != TokenKind::word && C(i).kind != TokenKind::literal) {
      if (C(i).kind == TokenKind::macro || IsPunct(i, '('))
        AddCall(i, CallKind::dynamic, kNoName, false, false);
      return Walk(i, end, WalkRules{.command = true});
    }
    size_t run = GluedRunEnd(i);
    Tok first = C(i);
    size_t length = C(run - 1).at + C(run - 1).length - first.at;
    if (first.kind == TokenKind::literal && length >= 2)
      first.at += 1, first.column += 1, length -= 2;
    AddCall(i, CallKind::setProcedure, facts_.names.Intern(text_.substr(first.at, length)), false,
            false);
    facts_.calls.back().place = Place{first.line, first.column, uint32_t(length)};
    for (size_t j = i; j < run; ++j)
      if (IsWord(j)) Mark(j, SpanKind::name);
    i = run;
  }
}

// EXTERNAL PROCEDURE a, b / EXTERNAL ARRAY x / REQUEST a, b: names linked in from elsewhere.
void Reader::ExternalStatement(size_t k, DeclarationKind kind) {
  size_t i = k + 1;
  if (lang_ == Lang::foxpro && IsWord(i)) Mark(i++, SpanKind::keyword);  // PROCEDURE, ARRAY
  for (; i < code_.size(); ++i) {
    if (!IsWord(i)) continue;
    size_t run = GluedRunEnd(i);
    const Tok& first = C(i);
    size_t length = C(run - 1).at + C(run - 1).length - first.at;
    Declaration d;
    d.name = facts_.names.Intern(text_.substr(first.at, length));
    d.place = Place{first.line, first.column, uint32_t(length)};
    d.kind = kind;
    facts_.declarations.push_back(d);
    for (size_t j = i; j < run; ++j)
      if (IsWord(j)) Mark(j, SpanKind::name);
    i = run - 1;
  }
}

// DECLARE a[10] (an array) or FoxPro's DECLARE ... IN library (a function of a DLL).
void Reader::DeclareStatement(size_t k) {
  if (IsWord(k + 1) && (IsPunct(k + 2, '[') || IsPunct(k + 2, '(')))
    return Declarations(k + 1, code_.size(), Declared::array);
  MarkWords(k + 1, code_.size(), SpanKind::keyword);
  for (size_t i = k + 1; i < code_.size(); ++i)
    if (IsWord(i) && !Is(CT(i), "IN") && !Is(CT(i), "AS") &&
        ClauseOf(CT(i), lang_) == Clause::none && CommandOf(CT(i), lang_) == Command::none &&
        !IsBuiltinFunction(CT(i), lang_))
      Mark(i, SpanKind::name);
}

}  // namespace lang
