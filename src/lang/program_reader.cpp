// ReadProgram: the file cut into lines, each line's tokens gathered into statements, the
// statements' facts put on their lines; blocks and routines opened and closed.
#include <algorithm>
#include <cstring>

#include "lang/program_facts.h"
#include "lang/reader.h"

namespace lang {

std::span<const Span> ProgramFacts::SpansOf(uint32_t line) const {
  uint32_t begin = lines[line - 1].firstSpan;
  uint32_t end = line < lines.size() ? lines[line].firstSpan : uint32_t(spans.size());
  return std::span<const Span>(spans).subspan(begin, end - begin);
}

std::string ProgramFacts::QualifiedName(const Definition& definition) const {
  std::string text(Text(definition.name));
  if (definition.kind != DefinitionKind::method || definition.className == kNoName) return text;
  return std::string(Text(definition.className)) + (lang == Lang::clipper ? ":" : ".") + text;
}

ProgramFacts ReadProgram(std::string_view text, Lang lang) {
  ProgramFacts facts;
  facts.lang = lang;
  size_t stop = text.find('\x1A');
  if (stop != std::string_view::npos) text = text.substr(0, stop);
  Reader(text, lang, facts).Run();

  return facts;
}

void Reader::Run() {
  // Room for more than real code needs, reserved but not touched: a page the facts never
  // reach costs no memory, and the vectors never move while they grow.
  facts_.lines.reserve(text_.size() / 16 + 16);
  facts_.spans.reserve(text_.size() / 4 + 16);
  facts_.refs.reserve(text_.size() / 8 + 16);
  size_t pos = 0;
  uint32_t number = 0;
  bool hasCr = text_.find('\r') != std::string_view::npos;
  while (pos < text_.size()) {
    size_t end = text_.find('\n', pos);  // one fast scan; a CR, if the file has any, too
    if (end == std::string_view::npos) end = text_.size();
    if (hasCr) {
      const void* cr = std::memchr(text_.data() + pos, '\r', end - pos);
      if (cr) end = size_t(static_cast<const char*>(cr) - text_.data());
    }
    ReadLine(text_.substr(pos, end - pos), ++number, pos);
    pos = end;
    if (pos < text_.size() && text_[pos] == '\r') ++pos;
    if (pos < text_.size() && text_[pos] == '\n' && (pos == end || pos == end + 1)) ++pos;
  }
  if (!toks_.empty()) EndStatement();  // the file ends inside a continued statement
  Finish(number);
}

void Reader::ReadLine(std::string_view line, uint32_t number, size_t offset) {
  LineFacts facts;
  facts.depthBefore = facts.depthAfter = int16_t(std::clamp(depth_, -32768, 32767));
  bool inText = lex_.inText;
  if (lex_.continued) facts.flags |= kLineContinued;
  facts_.lines.push_back(facts);
  spaceBefore_ = true;
  // A UTF-8 byte order mark before the file's first line is no name: the line is read after
  // it, its columns still counted from the line's first byte.
  size_t mark = 0;
  if (offset == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") {
    line.remove_prefix(3);
    mark = 3;
  }
  for (size_t at = 0;;) {
    Token token = GetToken(line, at, lang_, lex_);
    if (token.kind == TokenKind::end) break;
    at = token.begin + token.length;
    if (token.kind == TokenKind::blank) {
      spaceBefore_ = true;
      continue;
    }
    if (token.kind == TokenKind::punctuation && lang_ == Lang::clipper &&
        line[token.begin] == ';') {
      EndStatement();  // one statement ends, the next begins on the same line
      spaceBefore_ = true;
      continue;
    }
    if (inText && token.kind == TokenKind::literal && token.begin == 0 && at == line.size())
      facts_.lines.back().flags |= kLineText;
    if (token.kind == TokenKind::continuation) facts_.lines.back().flags |= kLineContinues;
    toks_.push_back(Tok{offset + mark + token.begin, number, uint32_t(mark + token.begin + 1),
                        token.length, token.kind, -1, spaceBefore_});
    spaceBefore_ = false;
  }
  if (!lex_.continued) EndStatement();
}

void Reader::EndStatement() {
  if (toks_.empty()) return;
  code_.clear();
  for (uint32_t i = 0; i < toks_.size(); ++i) {
    TokenKind kind = toks_[i].kind;
    if (kind != TokenKind::comment && kind != TokenKind::continuation) code_.push_back(i);
  }
  int depthBefore = depth_;
  statementFlags_ = 0;
  outsideBlocks_ = open_.empty();
  Statement();
  MarkLines(depthBefore);
  Emit();
  for (const Tok& t : toks_)
    if (t.kind != TokenKind::comment && t.kind != TokenKind::directive && active_)
      lastCodeLine_ = std::max(lastCodeLine_, t.line);
  toks_.clear();
}

// The statement's depths and flags on each of its lines.
void Reader::MarkLines(int depthBefore) {
  (void)depthBefore;
  int16_t after = int16_t(std::clamp(depth_, -32768, 32767));
  uint32_t first = FirstLine();
  facts_.lowestDepth = std::min(facts_.lowestDepth, depth_);
  for (uint32_t line = first; line <= toks_.back().line; ++line) {
    LineFacts& facts = facts_.lines[line - 1];
    if (line > first) facts.depthBefore = after;
    facts.depthAfter = after;
    if (line == first) facts.flags |= statementFlags_;
  }
  for (const Tok& t : toks_) {
    uint16_t& flags = facts_.lines[t.line - 1].flags;
    if (t.kind == TokenKind::comment)
      flags |= kLineComment;
    else if (t.kind == TokenKind::directive)
      flags |= kLineDirective;
    else if (t.kind != TokenKind::continuation && active_ && !(flags & kLineText))
      flags |= kLineCode;
  }
}

SpanKind LexicalSpan(TokenKind kind) {
  switch (kind) {
    case TokenKind::number:
      return SpanKind::number;
    case TokenKind::literal:
      return SpanKind::literal;
    case TokenKind::comment:
      return SpanKind::comment;
    case TokenKind::op:
      return SpanKind::op;
    case TokenKind::directive:
      return SpanKind::directive;
    case TokenKind::macro:
      return SpanKind::macro;
    default:
      return SpanKind::name;
  }
}

void Reader::Emit() {
  for (const Tok& t : toks_) {
    while (spansDone_ < t.line)
      facts_.lines[spansDone_++].firstSpan = uint32_t(facts_.spans.size());
    if (t.kind == TokenKind::punctuation || t.kind == TokenKind::continuation) continue;
    SpanKind kind = t.span >= 0 ? SpanKind(t.span) : LexicalSpan(t.kind);
    Span span;
    span.column = t.column;
    span.length = std::min<uint32_t>(t.length, (1u << 28) - 1);
    span.kind = uint32_t(kind);
    facts_.spans.push_back(span);
  }
}

void Reader::Finish(uint32_t lastLine) {
  while (spansDone_ < facts_.lines.size())
    facts_.lines[spansDone_++].firstSpan = uint32_t(facts_.spans.size());
  EndRoutine(lastCodeLine_);
  for (Definition& d : facts_.definitions)
    if (d.endLine == 0) d.endLine = lastLine;
  for (const OpenBlock& b : open_) facts_.blocks[b.index].endLine = lastLine;
  facts_.finalDepth = depth_;
}

void Reader::Open(BlockKind kind) {
  open_.push_back(OpenBlock{kind, uint32_t(facts_.blocks.size()), Indentation(toks_.front())});
  facts_.blocks.push_back(Block{FirstLine(), 0, kind, false});
  ++depth_;
  statementFlags_ |= kLineOpens;
}

uint32_t Reader::Indentation(const Tok& t) const {
  uint32_t indent = 0;
  for (char c : text_.substr(t.at - (t.column - 1), t.column - 1)) indent += c == '\t' ? 4 : 1;
  return indent;
}

void Reader::Close() {
  statementFlags_ |= kLineCloses;
  --depth_;
  if (open_.empty()) return;
  Block& block = facts_.blocks[open_.back().index];
  block.endLine = FirstLine();
  block.closed = true;
  if (block.kind == BlockKind::defineClass || block.kind == BlockKind::harbourClass) {
    if (klass_ >= 0) {
      facts_.definitions[klass_].endLine = FirstLine();
      lastClass_ = facts_.definitions[klass_].name;
    }
    klass_ = -1;
  }
  open_.pop_back();
}

void Reader::Middle() {
  statementFlags_ |= kLineMiddle;
}

int32_t Reader::BeginDefinition(size_t nameBegin, size_t nameEnd, DefinitionKind kind,
                                NameId className) {
  EndRoutine(lastCodeLine_);
  ownDefines_.clear();  // a routine's commands end within it
  if (kind != DefinitionKind::klass) CloseBlocksBefore(lastCodeLine_);
  const Tok& first = C(nameBegin);
  const Tok& last = C(nameEnd - 1);
  size_t length = last.at + last.length - first.at;
  Definition d;
  d.name = facts_.names.Intern(text_.substr(first.at, length));
  d.className = className;
  d.place = Place{first.line, first.column, uint32_t(length)};
  for (size_t k = nameBegin; k < nameEnd; ++k) Mark(k, SpanKind::name);
  d.beginLine = FirstLine();
  d.kind = kind;
  facts_.definitions.push_back(d);
  statementFlags_ |= kLineDefinition;
  return int32_t(facts_.definitions.size() - 1);
}

// A routine cannot begin inside a control block: blocks still open when one begins were left
// open by a fault (or by a command the program defines in a header); they end before it, so
// that the fault stays in the routine that holds it. Classes stay open.
void Reader::CloseBlocksBefore(uint32_t endLine) {
  while (!open_.empty() && open_.back().kind != BlockKind::defineClass &&
         open_.back().kind != BlockKind::harbourClass) {
    facts_.blocks[open_.back().index].endLine =
        std::max(endLine, facts_.blocks[open_.back().index].beginLine);
    open_.pop_back();
  }
  depth_ = int(open_.size());
}

void Reader::EndRoutine(uint32_t endLine) {
  if (routine_ < 0) return;
  Definition& d = facts_.definitions[routine_];
  d.endLine = std::max(d.beginLine, endLine);
  routine_ = -1;
}

}  // namespace lang
