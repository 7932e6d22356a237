// The analysis of a workspace: each folder read by the application reading, as the run of a
// folder reads it (its mains, the files they reach, the files no main reaches), with the open
// buffers laid over the disk; the record of the run and its checks made by the same code as the
// batch run's (RecordApplication, AnalyseCalls, RecordPlacedFindings), so that the server shows
// what the batch JSON holds and nothing else. A file whose text is as before is not read again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lang/token.h"
#include "lsp/app_model.h"

struct AppFile;

namespace lsp {

// What an analysis reads: the workspace's folders, the open buffers that stand in for files on
// disk, and how to read the programs.
struct WorkspaceFolder {
  std::string path;
  // As the project file gives them: files left out, the mains (none: the files nothing calls),
  // the folders an #include looks in.
  std::vector<std::string> exclude;
  std::vector<std::string> mains;
  std::vector<std::string> includeFolders;
};

struct AnalysisInput {
  std::vector<WorkspaceFolder> folders;
  std::map<std::string, std::shared_ptr<const OpenText>> open;  // by path
  lang::Lang lang = lang::Lang::dbase;
  std::shared_ptr<const TextEncoding> encoding;
};

// The server's facts of a file the application reading read: its definitions and calls in the
// server's terms beside the reading's own facts (which it shares).
std::shared_ptr<const FileFacts> FileFactsOf(std::shared_ptr<const lang::ProgramFacts> read,
                                             const AppFile& file, bool spansKept);

class Analyzer {
 public:
  // A new model of the input; files whose text is as before keep their facts.
  std::shared_ptr<AppModel> Analyze(const AnalysisInput& input);

  // What a file's reading leaves for the next one, by path.
  struct Cached {
    int64_t stamp = 0;  // the file's modification time and size, or the buffer it was read from
    int64_t size = -1;
    std::shared_ptr<const OpenText> open;
    std::shared_ptr<const lang::ProgramFacts> read;
    std::vector<std::string> definitionSpellings, callSpellings;
    std::shared_ptr<const FileFacts> facts;
  };

 private:
  std::map<std::string, Cached> cache_;
  lang::Lang lang_ = lang::Lang::dbase;
  std::string encodingName_;
  uint64_t generation_ = 0;
};

}  // namespace lsp
