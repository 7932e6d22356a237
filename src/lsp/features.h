// The answers to the protocol's requests, built from one application model. Each takes the
// request's params and gives its result as JSON, places converted to the client's columns.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "lsp/app_model.h"

namespace lsp {

using Json = nlohmann::json;

struct FeatureSettings {
  bool usedOnce = false;  // diagnostics of names used only once (noisy: off unless asked)
};

// The string field of an object, or "" when the message has none (or something else there).
inline std::string StringField(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A request the answer cannot give (a rename a macro could break): its message for the client.
struct RequestRefused {
  std::string message;
};

Json DefinitionLocations(const AppModel& model, const Json& params);
Json ReferenceLocations(const AppModel& model, const Json& params);
Json Hover(const AppModel& model, const Json& params);
Json DocumentSymbols(const AppModel& model, const Json& params);
Json WorkspaceSymbols(const AppModel& model, const Json& params);
Json PrepareCallHierarchy(const AppModel& model, const Json& params);
Json IncomingCalls(const AppModel& model, const Json& params);
Json OutgoingCalls(const AppModel& model, const Json& params);
Json FoldingRanges(const AppModel& model, const Json& params);
// Throws RequestRefused.
Json PrepareRename(const AppModel& model, const Json& params);
Json Rename(const AppModel& model, const Json& params);

// The publishDiagnostics params of every file of the model, by URI.
std::vector<std::pair<std::string, Json>> Diagnostics(const AppModel& model,
                                                      const FeatureSettings& settings);

// Protocol ranges.
Json RangeOf(const AppModel& model, int file, const SourcePlace& place);
Json LineRange(const AppModel& model, int file, uint32_t beginLine, uint32_t endLine);

}  // namespace lsp
