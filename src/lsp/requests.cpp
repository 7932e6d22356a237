/*
 * Maps protocol method names to the feature functions that answer them. IsModelRequest and
 * AnswerRequest look in the same table, so a method added there is known to both.
 */
#include "lsp/requests.h"

#include <map>

#include "lsp/text_features.h"

namespace lsp {

namespace {

using Answer = Json (*)(const AppModel&, lang::Lang, const Json&);

// Gives a feature that needs no dialect the signature of the table. The feature is a template
// argument, so each instance is an ordinary function whose address fits Answer.
template <Json (*feature)(const AppModel&, const Json&)>
Json Plain(const AppModel& model, lang::Lang, const Json& params) {
  return feature(model, params);
}

const std::map<std::string, Answer>& Answers() {
  // Built once, on the first call, and only read afterwards.
  static const std::map<std::string, Answer> answers = {
      {"textDocument/definition", Plain<DefinitionLocations>},
      {"textDocument/references", Plain<ReferenceLocations>},
      {"textDocument/hover", Plain<Hover>},
      {"textDocument/documentSymbol", Plain<DocumentSymbols>},
      {"workspace/symbol", Plain<WorkspaceSymbols>},
      {"textDocument/prepareCallHierarchy", Plain<PrepareCallHierarchy>},
      {"callHierarchy/incomingCalls", Plain<IncomingCalls>},
      {"callHierarchy/outgoingCalls", Plain<OutgoingCalls>},
      {"textDocument/foldingRange", Plain<FoldingRanges>},
      {"textDocument/prepareRename", Plain<PrepareRename>},
      {"textDocument/rename", Plain<Rename>},
      {"textDocument/semanticTokens/full", SemanticTokens},
      {"textDocument/formatting", Formatting},
  };
  return answers;
}

}  // namespace

bool IsModelRequest(const std::string& method) {
  return Answers().count(method) > 0;
}

Json AnswerRequest(const AppModel& model, lang::Lang lang, const std::string& method,
                   const Json& params) {
  // at() throws std::out_of_range for a name not in the table, so IsModelRequest has to be asked
  // first.
  return Answers().at(method)(model, lang, params);
}

}  // namespace lsp
