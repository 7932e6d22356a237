// The HTML output's folder: checked before the run, written beside the old one, swapped in at
// the end, so that a failed or interrupted run leaves the previous output as it was.
#include "html/html_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "html/html_site.h"
#include "platform/exit_cleanup.h"
#include "platform/io_error.h"
#include "platform/publish.h"

namespace {

bool HoldsQuillonOutput(const std::string& folder) {
  std::ifstream marker(folder + "/" + kHtmlMarkerFile);
  std::string first;
  return marker && std::getline(marker, first) && first == "Quillon HTML output";
}

// A unique new folder named after `base`.
std::string MakeUniqueFolder(const std::string& base) {
  std::vector<char> pattern(base.begin(), base.end());
  for (char c : std::string_view(".XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  if (!::mkdtemp(pattern.data())) return {};
  return std::string(pattern.data());
}

}  // namespace

std::string HtmlFolderProblem(const std::string& folder, bool force) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return {};
  if (!S_ISDIR(info.st_mode)) return "the output exists and is not a folder of HTML pages";
  if (!force) return "the output already exists (--force replaces it)";
  if (!HoldsQuillonOutput(folder))
    return "the folder does not hold an HTML output of Quillon; it is left alone";
  return {};
}

std::string MakeStagingFolder(const std::string& folder) {
  std::string staging;
  {
    CleanupSignalsHeld held;  // a signal cannot come between making the folder and noting it
    staging = MakeUniqueFolder(folder + ".new");
    if (!staging.empty()) CleanupRememberFolder(staging);
  }
  if (staging.empty()) RaiseIoError(errno, folder, true);  // no such folder, no permission, ...
  ::chmod(
      staging.c_str(), 0755 & ~[] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
      }());
  return staging;
}

// The staging folder stays noted for removal by its name until the pages are in place: before
// the swap the name holds the unfinished pages, after it the earlier output, and a signal at any
// moment removes only what was to go.
void HoldFolderForPublishing(const std::string& staging, const std::string& folder,
                             bool replacing) {
  PendingOutput o;
  o.aside = staging;
  o.target = folder;
  o.shown = folder;
  o.folder = true;
  o.way = replacing ? PublishWay::replace : PublishWay::keepNewcomer;
  o.stillReplaceable = [](const std::string& target) { return HtmlFolderProblem(target, true); };
  HoldForPublishing(std::move(o));
}

void RemoveFolder(const std::string& path) noexcept {
  CleanupForgetFolder(path);
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}
