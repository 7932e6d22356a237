// The words of a statement after its keywords: names (declared, assigned or used), members,
// calls, and the clauses that are keywords where the statement makes them so.
#include "lang/reader.h"

namespace lang {

namespace {

// Only word is folded to capitals, so the second argument must be given in capitals: Is("Like",
// "LIKE") holds, Is("LIKE", "Like") does not.
bool Is(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperByte(word[i]) != upper[i]) return false;
  return true;
}

bool IsFoxproOperator(std::string_view word) {
  return word.size() <= 4 && (Is(word, "AND") || Is(word, "OR") || Is(word, "NOT") ||
                              Is(word, "THEN") || Is(word, "IN"));
}

// REDEFINE BUTTON ID 10 OF oDlg: the words of a program's own commands are written in
// capitals, its variables seldom are.
bool IsAllUpper(std::string_view word) {
  // A single letter tells nothing about a habit of capitals, so a variable X is not taken for a
  // command's word. Digits and underscores do not count against a word.
  if (word.size() < 2) return false;
  for (char c : word)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

bool IsOpening(char c) {
  return c == '(' || c == '[' || c == '{';
}
bool IsClosing(char c) {
  return c == ')' || c == ']' || c == '}';
}

}  // namespace

// Takes an index past the end, so callers may ask about k + 1 freely. A plain "=" counts here even
// where it may compare; WalkWord narrows that case by the word's place in the statement.
bool Reader::IsAssignment(size_t k) const {
  if (k >= code_.size() || C(k).kind != TokenKind::op) return false;
  std::string_view op = T(C(k));
  // Glued to the token before it, as in x++, the operator changes that token. With a blank before
  // it, it is left to the word that follows, which WalkWord finds by looking back one token.
  if (op == "++" || op == "--") return !C(k).spaceBefore;
  return op == "=" || op == ":=" || op == "+=" || op == "-=" || op == "*=" || op == "/=" ||
         op == "^=" || op == "%=";
}

void Reader::MarkWords(size_t from, size_t to, SpanKind kind) {
  for (size_t k = from; k < to && k < code_.size(); ++k)
    if (IsWord(k)) Mark(k, kind);
}

// k must stand on an opening bracket. The three sorts of bracket share one count: from the ( of
// f(a[1], b) the depth runs 1, 2, 1, 0 and the last ) is returned. Without a match the result is
// code_.size(), which callers can use as an end.
size_t Reader::MatchingClose(size_t k) const {
  int depth = 0;
  for (size_t i = k; i < code_.size(); ++i) {
    if (C(i).kind != TokenKind::punctuation) continue;
    char c = text_[C(i).at];
    if (IsOpening(c))
      ++depth;
    else if (IsClosing(c) && --depth == 0)
      return i;
  }
  return code_.size();
}

// Token k is taken whatever it is, and the result is one past the run. If data\cust.dbf is split
// into five glued tokens, the result is k + 5; the first blank ends the run.
size_t Reader::GluedRunEnd(size_t k) const {
  size_t end = k + 1;
  while (end < code_.size() && !C(end).spaceBefore) {
    const Tok& t = C(end);
    char c = text_[t.at];
    bool part = t.kind == TokenKind::word || t.kind == TokenKind::number ||
                (t.kind == TokenKind::punctuation && (c == '.' || c == '\\' || c == ':')) ||
                (t.kind == TokenKind::op && (c == '/' || c == '-'));
    if (!part) break;
    ++end;
  }
  return end;
}

// The new entry is the last in facts_.refs when this returns; Declarations counts on that to find
// it again and flag it as assigned.
void Reader::AddRef(size_t k, Declared declared, bool assigned, bool viaMemvar) {
  const Tok& t = C(k);
  NameRef ref;
  ref.name = facts_.names.Intern(T(t));
  ref.line = t.line;
  ref.column = t.column;
  ref.definition = RefDefinition();
  ref.declaration = declared;
  ref.assigned = assigned;
  ref.outsideBlocks = outsideBlocks_;
  ref.viaMemvar = viaMemvar;
  facts_.refs.push_back(ref);
  Mark(k, SpanKind::name);
}

// &name uses the variable name (its value is the text the macro stands for).
void Reader::AddMacroRef(size_t k) {
  const Tok& t = C(k);
  // The first byte is the & and a closing period only ends the macro, so &cName. gives cName.
  std::string_view name = T(t).substr(1);
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  if (name.empty()) return;  // the & of &(expr)
  NameRef ref;
  ref.name = facts_.names.Intern(name);
  ref.line = t.line;
  // One further on, so that the place is that of the name and not of the &.
  ref.column = t.column + 1;
  ref.definition = RefDefinition();
  ref.outsideBlocks = outsideBlocks_;
  facts_.refs.push_back(ref);
}

// Members go to a list of their own, apart from facts_.refs, so that a member is not taken for a
// variable of the same name.
void Reader::AddMember(size_t k) {
  const Tok& t = C(k);
  NameRef ref;
  ref.name = facts_.names.Intern(T(t));
  ref.line = t.line;
  ref.column = t.column;
  ref.definition = RefDefinition();
  ref.assigned = IsAssignment(k + 1);
  ref.outsideBlocks = outsideBlocks_;
  facts_.members.push_back(ref);
  Mark(k, SpanKind::member);
}

// Leaves the token's span alone: the caller marks it. The definition is taken uncapped here,
// unlike the one a NameRef holds.
void Reader::AddCall(size_t k, CallKind kind, NameId target, bool builtin, bool withArguments) {
  const Tok& t = C(k);
  Call call;
  call.target = target;
  call.place = Place{t.line, t.column, t.length};
  call.definition = CurrentDefinition();
  call.kind = kind;
  call.builtin = builtin;
  call.withArguments = withArguments;
  facts_.calls.push_back(call);
}

// One pass from left to right in which each token updates operandDue for the next. Only walks with
// rules.command read it, to tell a clause keyword from a name spelled the same; in a plain
// expression no word is a clause.
void Reader::Walk(size_t from, size_t to, WalkRules rules) {
  WalkState state;
  state.first = from;
  state.operandDue = rules.operandFirst || !rules.command;
  for (size_t k = from; k < to && k < code_.size(); ++k) {
    const Tok& t = C(k);
    char c = text_[t.at];
    switch (t.kind) {
      case TokenKind::punctuation:
        // The depth stops at 0 on a surplus closing bracket, since clauses are looked for only at
        // depth 0 and a negative count would hide the rest of them. A closing bracket completes an
        // operand, so a clause may follow; a dot or colon changes nothing, as the member after it
        // settles the matter.
        if (IsOpening(c))
          ++state.depth, state.operandDue = true;
        else if (IsClosing(c))
          state.depth = state.depth > 0 ? state.depth - 1 : 0, state.operandDue = !rules.command;
        else if (c != '.' && c != ':')
          state.operandDue = true;
        break;
      case TokenKind::op:
        state.operandDue = true;
        break;
      case TokenKind::macro:
        // The target is known only at run time, hence kNoName. &cProc(1) is recorded twice: as a
        // dynamic call and, below, as a use of the variable cProc.
        if (IsPunct(k + 1, '(') && !C(k + 1).spaceBefore)
          AddCall(k, CallKind::dynamic, kNoName, false, true);
        AddMacroRef(k);
        state.operandDue = !rules.command;
        break;
      case TokenKind::word:
        // A marked word adds no name or call; it only tells whether an operand must come next.
        if (t.span >= 0)  // a keyword the statement marked already
          state.operandDue = Clause::operand == ClauseOf(T(t), lang_);
        else
          WalkWord(k, rules, state);
        break;
      default:
        // A literal is a complete operand, so in a command the next word may be a clause.
        state.operandDue = !rules.command;
        break;
    }
  }
}

// Whether the token before k asks for an operand the dialect knows: SAY TOTAL, TO X, a + B.
bool Reader::AfterOperandClause(size_t k) const {
  if (k <= 1) return false;  // after the statement's own first word
  const Tok& previous = C(k - 1);
  if (previous.kind == TokenKind::op) return true;
  if (previous.kind == TokenKind::punctuation) return IsPunct(k - 1, ',') || IsPunct(k - 1, '(');
  // ON takes an event's name in these commands: ON INIT, ON CHANGE, ON HELP.
  return previous.kind == TokenKind::word && ClauseOf(T(previous), lang_) == Clause::operand &&
         !Is(T(previous), "ON");
}

// An operand clause where an operand is due that a plain name follows in the same statement:
// IN WINDOW wMain, OF BAR nBar, OF POPUP pMenu. Two operands never stand side by side, so the
// clause is no name there; a field named like a clause is followed by a clause, an operator or
// the statement's end (INDEX ON order TAG order, COPY TO order TYPE XLS).
bool Reader::ClauseBeforeItsOperand(size_t k) const {
  if (ClauseOf(CT(k), lang_) != Clause::operand || !IsWord(k + 1) || !C(k + 1).spaceBefore)
    return false;
  // The next word must be a plain name. If it is a clause, a command's word or an operator, or the
  // head of a.b or a->b, word k is left to be the operand itself.
  std::string_view next = CT(k + 1);
  return ClauseOf(next, lang_) == Clause::none && CommandOf(next, lang_) == Command::none &&
         !(lang_ == Lang::foxpro && IsFoxproOperator(next)) && !IsPunct(k + 2, '.') &&
         !IsOp(k + 2, "->");
}

// A word after `:`, `::`, `.` or `->`: a member, or the variable of m.name and M->name.
bool Reader::MemberOrQualified(size_t k) {
  // Returns true once word k is recorded, and the caller must then leave it alone; false means it
  // is an ordinary word, still to be judged.
  if (k == 0) return false;
  const Tok& previous = C(k - 1);
  std::string_view p = T(previous);
  if (previous.kind == TokenKind::punctuation && (p == ":" || p == "::") &&
      lang_ == Lang::clipper) {
    AddMember(k);
    return true;
  }
  if (previous.kind == TokenKind::punctuation && p == "." && !C(k).spaceBefore) {
    if (k >= 2 && IsWord(k - 2) && !previous.spaceBefore && Is(CT(k - 2), "M")) {
      // The "=" assigns only when m.name opens the statement. In m.x = 1 the x is token 2, so k -
      // 2 is 0; in IF m.x = 1 it is token 3 and is merely used.
      AddRef(k, Declared::no, IsAssignment(k + 1) && k - 2 == 0, true);
      return true;
    }
    // Something glued before the dot must be able to yield an object: a word, a call's ) or an
    // index's ]. Otherwise only FoxPro takes the word as a member.
    bool afterOperand = k >= 2 && !previous.spaceBefore &&
                        (IsWord(k - 2) || IsPunct(k - 2, ')') || IsPunct(k - 2, ']'));
    if (afterOperand || lang_ == Lang::foxpro) {  // obj.name, or .name inside WITH
      AddMember(k);
      return true;
    }
    return false;
  }
  if (previous.kind == TokenKind::op && p == "->") {
    // Stays empty when no word stands before the arrow, as in (nArea)->name, which then falls
    // through to a member like that of a named alias.
    std::string_view alias = k >= 2 && IsWord(k - 2) ? CT(k - 2) : std::string_view();
    if (Is(alias, "M") || Is(alias, "MEMVAR"))
      AddRef(k, Declared::no, IsAssignment(k + 1), true);
    else if (Is(alias, "FIELD") || Is(alias, "_FIELD"))
      AddRef(k, Declared::no, IsAssignment(k + 1), false);
    else
      AddMember(k);
    return true;
  }
  return false;
}

// The tests run in order of precedence and the first that fits settles the word. Members come
// before clauses, so that o:To is no TO clause, and a variable is what remains at the end. Moving
// a test changes what the later ones see.
void Reader::WalkWord(size_t k, const WalkRules& rules, WalkState& state) {
  std::string_view word = CT(k);
  // Must come before the operator test below, or IN in a FoxPro command would be marked as an
  // operator. With a bracket after it the word is left to the later tests, which can make it a
  // call.
  if (rules.command && state.depth == 0 && !IsPunct(k + 1, '(') &&
      (Is(word, "LIKE") || Is(word, "EXCEPT") || (lang_ == Lang::foxpro && Is(word, "IN")))) {
    Mark(k, SpanKind::keyword);  // SCATTER FIELDS LIKE A*, USE x IN 0, WINDOW w IN WINDOW v
    state.operandDue = true;
    state.afterTo = false;
    state.inPattern = !Is(word, "IN");
    return;
  }
  if (lang_ == Lang::foxpro && IsFoxproOperator(word)) {
    Mark(k, SpanKind::op);
    state.operandDue = true;
    return;
  }
  if (MemberOrQualified(k)) {
    state.operandDue = !rules.command;
    return;
  }
  // operandDue is left as it was, because the word after the dot or arrow completes the operand.
  bool dotFollows =
      IsPunct(k + 1, '.') && !C(k + 1).spaceBefore && IsWord(k + 2) && !C(k + 2).spaceBefore;
  if ((dotFollows && Is(word, "M")) || IsOp(k + 1, "->")) {
    bool memvar = Is(word, "M") || Is(word, "MEMVAR") || Is(word, "FIELD") || Is(word, "_FIELD");
    Mark(k, memvar ? SpanKind::keyword : SpanKind::name);  // an alias is no variable
    return;
  }
  if ((lang_ == Lang::foxpro &&
       (Is(word, "THIS") || Is(word, "THISFORM") || Is(word, "THISFORMSET"))) ||
      (lang_ == Lang::clipper && (Is(word, "SELF") || Is(word, "SUPER")))) {
    Mark(k, SpanKind::keyword);
    state.operandDue = !rules.command;
    return;
  }
  if (lang_ == Lang::clipper && Is(word, "NIL")) {
    Mark(k, SpanKind::literal);
    state.operandDue = !rules.command;
    return;
  }
  bool callFollows = IsPunct(k + 1, '(');
  // Keeps a field that is spelled like a clause a name: in REPLACE to WITH 1, to is the field.
  bool replaced = rules.replace && IsWord(k + 1) && Is(CT(k + 1), "WITH");  // REPLACE f WITH
  if (rules.command && state.depth == 0 && !replaced) {
    Clause clause = ClauseOf(word, lang_);
    // In a command of the program's own, capitals make a word a clause unless it is the operand of
    // the clause before it or is used as a call, object or array. A word not so taken still counts
    // as a clause if it is a known command's word and no operand is due.
    if (rules.userCommand && (!callFollows || C(k + 1).spaceBefore) && IsAllUpper(word) &&
        !AfterOperandClause(k) && !IsPunct(k + 1, ':') && !IsPunct(k + 1, '.') &&
        !IsPunct(k + 1, '['))
      clause = Clause::own;  // ID, ACTION, CANCEL ... of a command the program defines
    else if (clause == Clause::none && rules.userCommand && !state.operandDue && !callFollows &&
             CommandOf(word, lang_) != Command::none)
      clause = Clause::operand;
    // A word that could be a clause stays a name when it is assigned or indexed, or when an
    // operand is due and none of the exceptions holds. A built-in function with its bracket glued
    // on stays a call.
    if (clause != Clause::none && !IsAssignment(k + 1) && !IsPunct(k + 1, '[') &&
        (!state.operandDue || clause == Clause::anywhere || clause == Clause::own ||
         state.inPattern || ClauseBeforeItsOperand(k)) &&
        !(callFollows && !C(k + 1).spaceBefore && IsBuiltinFunction(word, lang_))) {
      Mark(k, SpanKind::keyword);
      state.operandDue = clause == Clause::operand || clause == Clause::own;
      state.afterTo = Is(word, "TO");
      state.inPattern = Abbreviates(word, "LIKE") || Abbreviates(word, "EXCEPT");
      return;
    }
  }
  // A blank before the bracket makes no difference here. For f() the token at k + 2 is the ), so
  // withArguments is false; for f(x) it is true.
  if (callFollows) {
    bool builtin = Is(word, "IIF") || Is(word, "IF") || IsBuiltinFunction(word, lang_);
    AddCall(k, CallKind::function, facts_.names.Intern(word), builtin, !IsPunct(k + 2, ')'));
    Mark(k, builtin ? SpanKind::function : SpanKind::name);
    state.operandDue = true;
    return;
  }
  // Marked but given no ref, so the a of LIKE a* does not count as a use of a variable.
  if (state.inPattern) {
    Mark(k, SpanKind::name);
    return;
  }
  // Operators such as := assign wherever they stand, but "=" only after the statement's first word
  // or the walk's first name under assignFirst: x = y = 1 assigns x and compares y. afterTo lasts
  // until another clause, so TO a[i], b under assignAfterTo assigns a and b, while i, at depth 1,
  // is only used.
  bool assigned = (IsAssignment(k + 1) &&
                   (T(C(k + 1)) != "=" || k == 0 || (rules.assignFirst && state.firstName))) ||
                  (k > 0 && (IsOp(k - 1, "++") || IsOp(k - 1, "--"))) ||
                  (rules.assignAfterTo && state.afterTo && state.depth == 0) ||
                  (rules.replace && IsWord(k + 1) && Is(CT(k + 1), "WITH")) ||
                  (rules.assignFirst && state.firstName);
  AddRef(k, Declared::no, assigned, false);
  // Members, calls and aliases have returned earlier, so they do not use up the first name.
  state.firstName = false;
  state.operandDue = !rules.command;
}

// Reads a list parted by commas at depth 0. The first word of an item is the name declared; sizes
// in brackets and initial values are handed to Walk as plain expressions, and other words are
// keywords or the names that go with them.
void Reader::Declarations(size_t from, size_t to, Declared kind) {
  bool itemStart = true;
  int depth = 0;
  int64_t lastRef = -1;
  for (size_t k = from; k < to && k < code_.size(); ++k) {
    const Tok& t = C(k);
    char c = text_[t.at];
    if (t.kind == TokenKind::punctuation) {
      if (IsOpening(c))
        ++depth;
      else if (IsClosing(c))
        depth = depth > 0 ? depth - 1 : 0;
      else if (c == ',' && depth == 0)
        itemStart = true;
      continue;
    }
    if (depth == 0 && (IsOp(k, ":=") || IsOp(k, "="))) {
      // lastRef is kept as an index because walking the sizes may add refs in between: in a[n] :=
      // 0 the ref of n comes after that of a.
      if (lastRef >= 0) facts_.refs[lastRef].assigned = true;
      // Finds the comma that ends the initial value, passing over those in brackets: in a := f(1,
      // 2), b it is the second one.
      size_t end = k + 1;
      for (int d = 0; end < to; ++end) {
        if (C(end).kind != TokenKind::punctuation) continue;
        char e = text_[C(end).at];
        if (IsOpening(e))
          ++d;
        else if (IsClosing(e))
          --d;
        else if (e == ',' && d == 0)
          break;
      }
      Walk(k + 1, end, WalkRules{});
      // The loop's own step then lands on that comma, which starts the next item.
      k = end - 1;
      continue;
    }
    if (t.kind != TokenKind::word) continue;
    // A walk of one word is enough, since WalkWord looks at the neighbours in code_ and not in the
    // range, and so still sees a call or a member.
    if (depth > 0) {
      Walk(k, k + 1, WalkRules{});
      continue;
    }
    std::string_view word = T(t);
    // PRIVATE ALL LIKE m* names no single variable, so nothing is declared and the rest is only
    // marked. For other kinds of declaration ALL is a name like any other.
    if (itemStart && Is(word, "ALL") &&
        (kind == Declared::privateVar || kind == Declared::publicVar)) {
      Mark(k, SpanKind::keyword);
      for (size_t i = k + 1; i < to; ++i)
        if (IsWord(i))
          Mark(i, Is(CT(i), "LIKE") || Is(CT(i), "EXCEPT") ? SpanKind::keyword : SpanKind::name);
      return;
    }
    // itemStart stays true, so the word after ARRAY is the one declared.
    if (itemStart && Is(word, "ARRAY")) {
      Mark(k, SpanKind::keyword);
      continue;
    }
    if (itemStart) {
      AddRef(k, kind, false, false);
      lastRef = int64_t(facts_.refs.size() - 1);
      itemStart = false;
      continue;
    }
    Mark(k, SpanKind::keyword);  // AS type, OF library, IN alias
    // The word after these is consumed here as well: in o AS Form OF lib, Form is marked as a
    // keyword and lib as a name, and neither is declared.
    if ((Is(word, "AS") || Is(word, "OF") || Is(word, "IN")) && IsWord(k + 1))
      Mark(++k, Is(word, "AS") ? SpanKind::keyword : SpanKind::name);
  }
}

// open is the index of the opening bracket, and after receives the index one past its match.
// Without a match the rest of the statement is read as parameters and after is code_.size().
void Reader::Parameters(size_t open, size_t& after) {
  size_t close = MatchingClose(open);
  Declarations(open + 1, close, Declared::parameter);
  after = close < code_.size() ? close + 1 : close;
}

}  // namespace lang
