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

// The findings of each file (indexes into model.findings).
std::vector<std::vector<int>> FindingsByFile(const AppModel& model);
// A number that changes when the diagnostics of a file with these findings change, cheap to
// compute: a publication sends again only the files whose number changed.
uint64_t DiagnosticsSignature(const AppModel& model, const FeatureSettings& settings,
                              const std::vector<int>& findings);
// The publishDiagnostics params of one file, and of every file of the model by URI.
Json DiagnosticsOf(const AppModel& model, const FeatureSettings& settings, int file,
                   const std::vector<int>& findings);
std::vector<std::pair<std::string, Json>> Diagnostics(const AppModel& model,
                                                      const FeatureSettings& settings);

// Protocol ranges.
Json RangeOf(const AppModel& model, int file, const SourcePlace& place);
Json LineRange(const AppModel& model, int file, uint32_t beginLine, uint32_t endLine);

}  // namespace lsp
