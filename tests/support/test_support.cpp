// Helpers for tests.
#include "support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "state/run_state.h"

// Gives tests a run state with a fixed clock, a scratch folder, and the bytes of files written
// there. Relative names resolve against the current directory, so a TempDir has to exist before
// files are opened by name. A listing is opened, filled, then closed to get its bytes.
std::unique_ptr<RunState> NewRunState() {
  auto rs = std::make_unique<RunState>();
  KeyboardFromScript(rs->machine.keyboard, "");
  ArenaConfigure(rs->machine.memory, 64 * 1024);
  rs->machine.clock.fixed = true;
  rs->machine.clock.fixedTime = ClockTime{1989, 12, 21, 14, 5, 9, 0};
  return rs;
}

TempDir::TempDir() {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/quillon-test-XXXXXX";
  path_ = ::mkdtemp(pattern);
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Leave the folder before deleting it; the error_code overloads keep the destructor from
  // throwing.
  std::filesystem::current_path(previous_, ignored);
  // Restores access in case a test took away rights on the folder itself.
  std::filesystem::permissions(path_, std::filesystem::perms::all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& name) {
  // A file that can't be opened yields "".
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

bool PathExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0;
}

void OpenListing(RunState& rs, const std::string& name) {
  CreateTextWriter(rs.files.listingFile, name);
}

std::string CloseListing(RunState& rs, const std::string& name) {
  CloseTextWriter(rs.files.listingFile);
  return ReadFileBytes(name);
}

std::string RecordFileBytes(RecordFile& file) {
  std::string bytes;
  if (file.fd < 0) return bytes;
  FlushRecordFile(file);
  char block[4096];
  off_t at = 0;
  // pread leaves the descriptor's offset alone, so the record file's own position is kept. 5000
  // bytes come as 4096, then 904, then 0 ends the loop.
  for (ssize_t n; (n = ::pread(file.fd, block, sizeof block, at)) > 0; at += n)
    bytes.append(block, size_t(n));
  return bytes;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
