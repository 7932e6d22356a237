// ReadProgram: the file cut into lines, each line's tokens read into statements.
#include "lang/program_facts.h"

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
  LexState state;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    LineFacts facts_line;
    facts_line.firstSpan = uint32_t(facts.spans.size());
    for (size_t at = 0;;) {
      Token token = GetToken(line, at, lang, state);
      if (token.kind == TokenKind::end) break;
      at = token.begin + token.length;
    }
    facts.lines.push_back(facts_line);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n' && (pos == end || pos == end + 1)) ++pos;
  }
  return facts;
}

}  // namespace lang
