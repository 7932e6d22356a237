// The requests answered from a file's tokens: semantic tokens and formatting, from the spans the
// analysis kept of an open buffer (a file not open is read again).
#pragma once

#include "lang/token.h"
#include "lsp/features.h"

namespace lsp {

// The token types of the legend, in the order their numbers stand for.
Json SemanticTokensLegend();
Json SemanticTokens(const AppModel& model, lang::Lang lang, const Json& params);
// Keywords in capitals, as the listing writes them; literals and comments stay as they are.
Json Formatting(const AppModel& model, lang::Lang lang, const Json& params);

}  // namespace lsp
