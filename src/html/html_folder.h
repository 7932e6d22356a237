// The HTML output's folder: refused or replaced as the rules for outputs say, written in a new
// folder beside it and put in its place only once the whole run is complete.
#pragma once

#include <string>

// Why `folder` cannot take the output; empty when it can. An existing folder is replaced only
// with `force`, and only when it holds an earlier HTML output of Quillon; anything else that
// exists under the name is never replaced.
std::string HtmlFolderProblem(const std::string& folder, bool force);
// Makes a new, empty folder beside `folder` for the pages being written; raises a run-time
// error when it cannot.
std::string MakeStagingFolder(const std::string& folder);
// Holds the complete `staging` folder to be published as `folder` with the run's other
// outputs (platform/publish.h): under a name that was free at the start (`replacing` false)
// only while it still is; over an earlier output only while it still holds one.
void HoldFolderForPublishing(const std::string& staging, const std::string& folder, bool replacing);
// Removes a folder and everything in it, ignoring failures (for cleaning up).
void RemoveFolder(const std::string& path) noexcept;
