// The analysis of a workspace: each file read by the language reading (again only when its
// text changed), then the files linked into one application model with the checks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lang/token.h"
#include "lsp/app_model.h"

namespace lsp {

// What an analysis reads: the workspace's folders, the open buffers that stand in for files on
// disk, and how to read the programs.
struct WorkspaceFolder {
  std::string path;
  std::vector<std::string> exclude;  // as the project file leaves them out
};

struct AnalysisInput {
  std::vector<WorkspaceFolder> folders;
  std::map<std::string, std::shared_ptr<const OpenText>> open;  // by path
  lang::Lang lang = lang::Lang::dbase;
  std::shared_ptr<const TextEncoding> encoding;
};

// One file's facts from its code page bytes.
std::shared_ptr<const FileFacts> ReadFileFacts(std::string_view text, lang::Lang lang);

// The program files of a folder and below, as the whole-application run finds them (.prg in any
// letter case, and the headers of the dialects that include them, less what is left out).
std::vector<std::string> ProgramFilesOf(const WorkspaceFolder& folder, lang::Lang lang);

// Links the files (facts read) into an application: definitions by name, calls to their
// targets, the checks.
void LinkApplication(AppModel& model);

class Analyzer {
 public:
  // A new model of the input; files whose text is as before keep their facts.
  std::shared_ptr<AppModel> Analyze(const AnalysisInput& input);

 private:
  struct Cached {
    int64_t stamp = 0;  // the file's modification time and size, or the buffer's version
    int64_t size = -1;
    std::shared_ptr<const OpenText> open;  // kept, so that its address names it
    std::shared_ptr<const FileFacts> facts;
  };
  std::map<std::string, Cached> cache_;
  lang::Lang lang_ = lang::Lang::dbase;
  std::string encodingName_;
  uint64_t generation_ = 0;
};

}  // namespace lsp
