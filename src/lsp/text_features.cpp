/*
 * Answers semantic token and formatting requests from the spans of a file's tokens. Both find the
 * file by its URI, take its text and facts from SpansOfFile and walk the spans line by line; a
 * file the model does not know gives an empty result. SemanticTokens encodes spans as groups of
 * five numbers, each placed relative to the one before, and Formatting makes an edit for a keyword
 * not yet in capitals.
 */
#include "lsp/text_features.h"

#include "lang/program_facts.h"

namespace lsp {

namespace {

// The values go to the client as indexes into the legend's tokenTypes, so both lists must keep the
// same order: kFunction is 4, and "function" is entry 4 counting from 0.
enum TokenType { kKeyword, kComment, kString, kNumber, kFunction, kVariable, kMacro, kOperator };

// On false `type` is left unset, so the caller must skip the span. `upper` matters for plain names
// alone.
bool TypeOfSpan(const lang::ProgramFacts& facts, lang::SpanKind kind, std::string_view upper,
                const AppModel& model, int& type) {
  (void)facts;
  switch (kind) {
    case lang::SpanKind::keyword:
      type = kKeyword;
      return true;
    case lang::SpanKind::comment:
      type = kComment;
      return true;
    case lang::SpanKind::literal:
      type = kString;
      return true;
    case lang::SpanKind::number:
      type = kNumber;
      return true;
    case lang::SpanKind::directive:
      type = kMacro;
      return true;
    case lang::SpanKind::macro:
      type = kMacro;
      return true;
    case lang::SpanKind::function:
      type = kFunction;
      return true;
    case lang::SpanKind::op:
      type = kOperator;
      return true;
    case lang::SpanKind::name:
      // A name the model has a definition for is shown as a function, any other as a variable.
      type = model.definitionsByName.count(std::string(upper)) ? kFunction : kVariable;
      return true;
    case lang::SpanKind::member:
      type = kVariable;
      return true;
  }
  return false;
}

// Works byte for byte, so the result is as long as the input and can replace it in place.
std::string UpperOf(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = lang::UpperByte(c);
  return u;
}

}  // namespace

Json SemanticTokensLegend() {
  return Json{
      {"tokenTypes",
       {"keyword", "comment", "string", "number", "function", "variable", "macro", "operator"}},
      {"tokenModifiers", Json::array()}};
}

namespace {

// The text of a file and its facts with their spans: those the analysis read from the open
// buffer, else (a file not open, whose spans the analysis does not keep) read again.
struct SpannedText {
  // Shared ownership keeps both alive for the whole request, whether they come from the model or
  // were read just now.
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const lang::ProgramFacts> facts;
};

SpannedText SpansOfFile(const ModelFile& file, lang::Lang lang) {
  SpannedText read{FileText(file), nullptr};
  if (file.facts->spansKept)
    read.facts = file.facts->read;
  else
    read.facts = std::make_shared<const lang::ProgramFacts>(lang::ReadProgram(*read.text, lang));
  return read;
}

}  // namespace

Json SemanticTokens(const AppModel& model, lang::Lang lang, const Json& params) {
  int file = model.FileOfUri(params.at("textDocument").at("uri").get<std::string>());
  Json data = Json::array();
  if (file < 0) return Json{{"data", data}};
  const ModelFile& f = model.files[size_t(file)];
  const SpannedText read = SpansOfFile(f, lang);
  const std::string* text = read.text.get();
  const lang::ProgramFacts& facts = *read.facts;
  std::vector<uint32_t> starts = LineStartsOf(*text);
  std::vector<uint32_t> numbers;
  numbers.reserve(facts.spans.size() * 5);
  uint32_t lastLine = 0, lastColumn = 0;
  for (uint32_t line = 0; line < facts.lines.size(); line++) {
    std::string_view lineText = LineOf(*text, starts, line);
    // `line` counts from 0 for the client and the line starts, while SpansOf and the spans'
    // columns count from 1.
    for (const lang::Span& s : facts.SpansOf(line + 1)) {
      int type;
      uint32_t column = s.column - 1;
      // substr throws when its start lies past the end, so the column is held to the line's
      // length; the word is then empty.
      std::string_view word = lineText.substr(std::min<size_t>(column, lineText.size()), s.length);
      if (!TypeOfSpan(facts, s.Kind(), UpperOf(word), model, type)) continue;
      // Both ends are converted, not just the start, so that the length too is in the client's
      // units.
      uint32_t begin = ClientColumn(f, line, column);
      uint32_t end = ClientColumn(f, line, column + uint32_t(s.length));
      numbers.push_back(line - lastLine);
      numbers.push_back(line == lastLine ? begin - lastColumn : begin);
      numbers.push_back(end - begin);
      numbers.push_back(uint32_t(type));
      // No modifiers, as the legend lists none.
      numbers.push_back(0);
      // Updated only for tokens sent, since the client counts from the last one it received.
      lastLine = line;
      lastColumn = begin;
    }
  }
  return Json{{"data", std::move(numbers)}};
}

Json Formatting(const AppModel& model, lang::Lang lang, const Json& params) {
  int file = model.FileOfUri(params.at("textDocument").at("uri").get<std::string>());
  Json edits = Json::array();
  if (file < 0) return edits;
  const ModelFile& f = model.files[size_t(file)];
  const SpannedText read = SpansOfFile(f, lang);
  const std::string* text = read.text.get();
  const lang::ProgramFacts& facts = *read.facts;
  std::vector<uint32_t> starts = LineStartsOf(*text);
  for (uint32_t line = 0; line < facts.lines.size(); line++) {
    std::string_view lineText = LineOf(*text, starts, line);
    for (const lang::Span& s : facts.SpansOf(line + 1)) {
      if (s.Kind() != lang::SpanKind::keyword) continue;
      uint32_t column = s.column - 1;
      std::string_view word = lineText.substr(std::min<size_t>(column, lineText.size()), s.length);
      std::string upper = UpperOf(word);
      // Keywords already in capitals give no edit, so formatting a second time changes nothing.
      if (upper == word) continue;
      SourcePlace place{line, column, uint32_t(word.size())};
      edits.push_back({{"range", RangeOf(model, file, place)}, {"newText", upper}});
    }
  }
  return edits;
}

}  // namespace lsp
