// The requests answered from the application model, by their protocol method name.
#pragma once

#include <string>

#include "lang/token.h"
#include "lsp/features.h"

namespace lsp {

// True for a method AnswerRequest knows.
bool IsModelRequest(const std::string& method);
// The result of one request. Throws RequestRefused for an answer the request cannot have, and
// Json::exception for params that are not what the method takes.
Json AnswerRequest(const AppModel& model, lang::Lang lang, const std::string& method,
                   const Json& params);

}  // namespace lsp
