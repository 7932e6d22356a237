// Helpers for tests: a fresh run state, a temporary folder to work in, and whole-file bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RecordFile;
struct RunState;

// A run state with the start values, a scripted keyboard (no keys) and a 64 KiB memory area.
std::unique_ptr<RunState> NewRunState();

// A temporary folder that is the current directory while it lives; removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

std::string ReadFileBytes(const std::string& name);
void WriteFileBytes(const std::string& name, std::string_view bytes);
bool PathExists(const std::string& name);
// The bytes of a record file that is open (a run's private overflow file has no name); "" when
// it is not open.
std::string RecordFileBytes(RecordFile& file);
// The names in a folder, hidden ones too, in byte order ("." and ".." left out).
std::vector<std::string> FolderNames(const std::string& folder);
// Opens rs.files.listingFile on `name` in the current directory.
void OpenListing(RunState& rs, const std::string& name = "OUT.FMT");
// Closes the listing and returns its bytes.
std::string CloseListing(RunState& rs, const std::string& name = "OUT.FMT");
