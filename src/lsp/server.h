// The language server: reads the client's messages from one descriptor, answers on another.
// Three threads: one reads and frames the input (so that a $/cancelRequest is seen while a
// request is being answered), one answers the messages in turn, one analyses the workspace in
// the background and publishes the diagnostics of each complete analysis.
#pragma once

namespace lsp {

// Serves until the client's exit notification or the end of the input. The status: 0 after a
// shutdown request, 1 otherwise, as the protocol asks.
int RunLanguageServer(int inFd, int outFd);

}  // namespace lsp
